/*
 * Plays a terminal without a screen: scripted input goes into one queue that GetEvent empties from
 * the front, and Flush copies changed cells into a frame that tests read back. Resize changes the
 * size and queues its event at once, but the frame follows only at the next Flush. A dump made in
 * between still shows the old size.
 */
#include "support/memory_terminal.h"

#include "platform/screen/keys.h"
#include "platform/text/cp866.h"
#include "platform/views/commands.h"

TMemoryTerminal::TMemoryTerminal(int width, int height, TScreenMode mode)
    : size_{width, height}, mode_(mode), frame_(width, height) {
  decoder_.SetScreenSize(size_);
}

void TMemoryTerminal::Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) {
  // Must come before Apply, whose callback writes into the frame at positions within the current
  // size.
  if (frame_.Width() != size_.X || frame_.Height() != size_.Y) frame_.Resize(size_.X, size_.Y);
  last_ =
      diff_.Apply(screen, size_.X, size_.Y, [this](int x, int y, const TCell& c) { frame_.At(x, y) = c; });
  total_.Written += last_.Written;
  total_.Skipped += last_.Skipped;
  cursor_ = cursor;
  cursorVisible_ = cursorVisible;
  ++flushes_;
}

bool TMemoryTerminal::GetEvent(TEvent& event, int /*timeoutMs*/) {
  // Checked before the queue, so scripted events stay queued while a request stands and come out
  // once it is reset.
  if (TerminationRequested()) return false;
  // The queue is tested again below, so an event the handler pushes is delivered by this same
  // call.
  if (queue_.empty() && onEmpty_) onEmpty_(*this);
  if (queue_.empty()) {
    if (!quitWhenEmpty_) return false;
    event = TEvent::Command(cmQuit);
    return true;
  }
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void TMemoryTerminal::PushKey(std::uint16_t keyCode, std::uint8_t shift) {
  queue_.push_back(TEvent::Key(keyCode, shift));
}

void TMemoryTerminal::PushText(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    int b = cp866::FromUnicode(cp866::DecodeUtf8(utf8, i));
    // Bytes below 32 are dropped without a trace.
    if (b >= 32) queue_.push_back(TEvent::Key(KeyCodeOfChar(static_cast<std::uint8_t>(b))));
  }
}

void TMemoryTerminal::PushCommand(std::uint16_t command, void* info) {
  queue_.push_back(TEvent::Command(command, info));
}

void TMemoryTerminal::PushClick(TPoint where, std::uint8_t buttons, bool isDouble) {
  TEvent down = TEvent::MouseAt(evMouseDown, where, buttons);
  down.Mouse.Double = isDouble;
  queue_.push_back(down);
  queue_.push_back(TEvent::MouseAt(evMouseUp, where, buttons));
}

void TMemoryTerminal::PushWheel(TPoint where, int delta) {
  TEvent e = TEvent::MouseAt(evMouseWheel, where, 0);
  e.Mouse.Wheel = delta;
  queue_.push_back(e);
}

void TMemoryTerminal::PushInput(std::string_view bytes) {
  // Each call is a burst of its own, well apart from the one before.
  inputClockMs_ += 1000;
  decoder_.Feed(bytes, inputClockMs_);
  // Moves a simulated clock past the Esc delay without sleeping, so a trailing Esc is settled
  // before the decoder is drained.
  decoder_.Tick(inputClockMs_ + TInputDecoder::kEscDelayMs);
  TEvent e;
  while (decoder_.Next(e)) queue_.push_back(e);
}

void TMemoryTerminal::Resize(int width, int height) {
  size_ = {width, height};
  decoder_.SetScreenSize(size_);
  TEvent e;
  // The event carries no size; its receiver asks Size(), already updated.
  e.What = evResize;
  queue_.push_back(e);
}

std::string TMemoryTerminal::Dump() const {
  std::string s;
  for (int y = 0; y < frame_.Height(); ++y) s += frame_.RowUtf8(y) + "\n";
  return s;
}

std::string TMemoryTerminal::DumpAttrs() const {
  std::string s;
  for (int y = 0; y < frame_.Height(); ++y) s += frame_.RowAttrs(y) + "\n";
  return s;
}
