// The progress of long work, and the way to stop it. Work asks Continue()
// often. For its first half second nothing shows, so short work changes
// nothing on the screen. After that a small box over the desktop says what
// runs, on which name, and how many per cent are done, updated a few times a
// second; Esc or a click on its "Отмена" button stops the work, which sees
// Continue() give false. A termination request (Ctrl-C, SIGTERM, a lost
// terminal) stops it too, so that the program ends as it does otherwise.
// Time comes from sys::MonotonicMs(), which tests drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/views/work_poll.h"

class TApplication;
class TButton;
class TDialog;
class TStaticText;

class TProgressBox : public TWorkPoll {
 public:
  static constexpr std::int64_t kShowAfterMs = 500;
  static constexpr std::int64_t kRedrawMs = 200;
  // Input is looked at this often once the box shows.
  static constexpr std::int64_t kInputMs = 20;

  // `what` is the box's title, `name` the book or directory it works on
  // (CP866 texts). The clock starts here.
  TProgressBox(std::string_view what, std::string_view name);
  ~TProgressBox() override;
  TProgressBox(const TProgressBox&) = delete;
  TProgressBox& operator=(const TProgressBox&) = delete;

  bool Continue(std::int64_t done, std::int64_t total) override;
  // A line shown in place of the per cent figure, for work whose end
  // cannot be told (a wait for another program).
  void SetNote(std::string_view note) { note_ = note; }
  bool Stopped() const { return stopped_; }
  bool Shown() const { return box_ != nullptr; }

 private:
  void Show();
  void Update(std::int64_t done, std::int64_t total);
  void ReadInput();

  std::string what_;
  std::string name_;
  std::string note_;
  std::int64_t start_;
  std::int64_t lastRedraw_ = 0;
  std::int64_t lastInput_ = 0;
  bool stopped_ = false;
  int percent_ = -1;
  TApplication* app_;
  TDialog* box_ = nullptr;
  TStaticText* figure_ = nullptr;
  TButton* cancel_ = nullptr;
};
