#include "platform/dialogs/progress_box.h"

#include <algorithm>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/screen/keys.h"
#include "platform/sys/clock.h"
#include "platform/text/cp866.h"
#include "platform/views/application.h"
#include "platform/views/desktop.h"

namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 8;
constexpr int kButtonWidth = 12;
constexpr std::string_view kDoneLabel = "Выполнено: "_866;

}  // namespace

TProgressBox::TProgressBox(std::string_view what, std::string_view name)
    : what_(what), name_(name), start_(sys::MonotonicMs()), app_(TApplication::Running) {}

TProgressBox::~TProgressBox() {
  if (box_ != nullptr && app_ == TApplication::Running && app_ != nullptr) {
    if (box_->Owner != nullptr) box_->Owner->Destroy(box_);
    app_->Flush();
  }
}

bool TProgressBox::Continue(std::int64_t done, std::int64_t total) {
  if (stopped_) return false;
  if (TerminationRequested()) {
    stopped_ = true;
    return false;
  }
  if (app_ == nullptr || app_ != TApplication::Running) return true;
  const std::int64_t now = sys::MonotonicMs();
  if (now - start_ < kShowAfterMs) return true;
  if (box_ == nullptr) {
    Show();
    Update(done, total);
    lastRedraw_ = now;
  } else if (now - lastRedraw_ >= kRedrawMs) {
    Update(done, total);
    lastRedraw_ = now;
  }
  if (lastInput_ == 0 || now - lastInput_ >= kInputMs) {
    lastInput_ = now;
    ReadInput();
  }
  return !stopped_;
}

void TProgressBox::Show() {
  TGroup* where = app_->DeskTop != nullptr ? static_cast<TGroup*>(app_->DeskTop) : app_;
  const TRect area = where->GetExtent();
  TRect r(0, 0, kWidth, kHeight);
  r.Move(std::max(0, (area.Width() - kWidth) / 2), std::max(0, (area.Height() - kHeight) / 2));
  box_ = new TDialog(r, what_);
  // The box only shows: it takes neither the focus nor a close icon.
  box_->Options &= static_cast<std::uint16_t>(~(ofSelectable | ofTopSelect));
  box_->Flags = 0;
  // A long name (a directory's path) keeps its end, where it differs.
  constexpr std::size_t room = kWidth - 6;
  const std::string name = name_.size() <= room ? name_ : "..." + name_.substr(name_.size() - (room - 3));
  box_->Insert(new TStaticText(TRect(3, 2, kWidth - 3, 3), name));
  figure_ = new TStaticText(TRect(3, 3, kWidth - 3, 4), "");
  box_->Insert(figure_);
  const int x = (kWidth - kButtonWidth) / 2;
  cancel_ = new TButton(TRect(x, 5, x + kButtonWidth, 7), "Отмена"_866, cmCancel, bfDefault);
  box_->Insert(cancel_);
  where->Insert(box_);
  // Drawn as the dialog in front, though the focus stays where it was.
  box_->SetState(sfActive, true);
}

void TProgressBox::Update(std::int64_t done, std::int64_t total) {
  const int percent =
      total > 0 ? static_cast<int>(std::clamp<std::int64_t>(done, 0, total) * 100 / total) : 0;
  if (percent != percent_) {
    percent_ = percent;
    figure_->Text = note_.empty() ? std::string(kDoneLabel) + std::to_string(percent) + "%" : note_;
    figure_->DrawView();
  }
  app_->Flush();
}

void TProgressBox::ReadInput() {
  TEvent event;
  while (!stopped_ && app_->Terminal.GetEvent(event, 0)) {
    switch (event.What) {
      case evKeyDown:
        // Other keys are dropped: typed ahead while the work held the
        // screen, they were meant for a screen the user could not see.
        if (event.KeyDown.KeyCode == kbEsc) stopped_ = true;
        break;
      case evMouseDown: {
        TRect bar = cancel_->GetExtent();
        bar.B.X -= 1;  // not the shadow
        bar.B.Y -= 1;
        if (bar.Contains(cancel_->MakeLocal(event.Mouse.Where))) stopped_ = true;
        break;
      }
      case evResize:
        app_->Resize(app_->Terminal.Size());
        app_->Flush();
        break;
      case evCommand:
        // A quit stops the work and then ends the program as it would.
        if (event.Message.Command == cmQuit) {
          stopped_ = true;
          app_->PutEvent(event);
        }
        break;
      default:
        break;
    }
  }
}
