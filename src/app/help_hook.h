// Context help in the event fetch: the Help command, wherever it comes
// from (F1 through the status line, a dialog's "~?~" button), shows the
// topic of the focused view's help context from the help file of the book
// directory in a modal help window. The command itself goes on unchanged.
#pragma once

#include <string_view>

#include "platform/screen/event.h"

class TApplication;
class TReaderApp;

inline constexpr std::string_view kHelpFileName = "KALIPSON.HLP";

// True while a help window is being prepared or shown; the Help command
// then does nothing, so F1 inside help opens no second window.
inline bool HelpShowing = false;

// Called by the application's event fetch after the platform's fetch.
// The help file is opened anew for every request: a directory without one,
// or a damaged one, shows nothing.
void HandleHelpRequest(TApplication& app, std::string_view currentDir, TEvent& event);
void HandleHelpRequest(TReaderApp& app, TEvent& event);
