// Context help in the event fetch: the Help command, wherever it comes
// from (F1 through the status line, a dialog's "~?~" button), shows the
// topic of the focused view's help context in a modal help window. The
// help file is the book directory's; a directory without one uses the help
// file installed with the program. The command itself goes on unchanged.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen/event.h"

class TApplication;
class TReaderApp;

inline constexpr std::string_view kHelpFileName = "KALIPSON.HLP";

// True while a help window is being prepared or shown; the Help command
// then does nothing, so F1 inside help opens no second window.
inline bool HelpShowing = false;

// The help file an installed program brings: ../share/kalipson/KALIPSON.HLP
// from the directory of its real path; empty without a path.
std::string InstalledHelpFile(std::string_view programPath);

// Called by the application's event fetch after the platform's fetch.
// The help file is opened anew for every request: the book directory's
// when it has one (even a damaged one, which then shows nothing), else
// `installedHelpFile` (when not empty); without either nothing shows.
void HandleHelpRequest(TApplication& app, std::string_view currentDir, std::string_view installedHelpFile,
                       TEvent& event);
void HandleHelpRequest(TReaderApp& app, TEvent& event);
