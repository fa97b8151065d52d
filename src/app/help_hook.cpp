/*
 * Turns a help command into a modal help window, choosing between the current directory's help
 * file and the installed one. A shared flag keeps requests from nesting.
 */
#include "app/help_hook.h"

#include <string>

#include "app/reader_app.h"
#include "platform/help/help_window.h"
#include "util/file_names.h"

std::string InstalledHelpFile(std::string_view programPath) {
  std::string bin = DirectoryOf(programPath);
  if (bin.empty()) return {};
  return WithBackslash(DirectoryOf(bin)) + "share/kalipson/" + std::string(kHelpFileName);
}

void HandleHelpRequest(TApplication& app, std::string_view currentDir, std::string_view installedHelpFile,
                       TEvent& event) {
  if (event.What != evCommand || event.Message.Command != cmHelp || HelpShowing) return;
  HelpShowing = true;
  // The context is taken before the help window takes the focus.
  std::uint16_t context = app.GetHelpCtx();
  // The name is appended directly, so currentDir must already end in a separator. With neither
  // file present, the current directory's path is still passed on.
  std::string path(currentDir);
  path += kHelpFileName;
  if (!FileExists(path) && !installedHelpFile.empty()) path = installedHelpFile;
  ExecuteHelp(app, path, context);
  HelpShowing = false;
}

void HandleHelpRequest(TReaderApp& app, TEvent& event) {
  HandleHelpRequest(app, app.CurrentDir, app.InstalledHelpFile, event);
}
