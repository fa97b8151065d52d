#include "app/help_hook.h"

#include <string>

#include "app/reader_app.h"
#include "platform/help/help_window.h"

void HandleHelpRequest(TApplication& app, std::string_view currentDir, TEvent& event) {
  if (event.What != evCommand || event.Message.Command != cmHelp || HelpShowing) return;
  HelpShowing = true;
  // The context is taken before the help window takes the focus.
  std::uint16_t context = app.GetHelpCtx();
  std::string path(currentDir);
  path += kHelpFileName;
  ExecuteHelp(app, path, context);
  HelpShowing = false;
}

void HandleHelpRequest(TReaderApp& app, TEvent& event) { HandleHelpRequest(app, app.CurrentDir, event); }
