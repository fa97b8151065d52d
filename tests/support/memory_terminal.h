// A terminal in memory for tests and benchmarks: a given size, a scripted queue of input
// events, the last flushed frame and the number of cells each flush wrote.
// Screen coordinates.
//
//   TMemoryTerminal term(80, 25);
//   term.PushText("привет");          // typed keys, Russian layout
//   term.PushKey(kbF3);
//   term.QuitWhenEmpty();             // then cmQuit, so the loop under test ends
//   ... run the program ...
//   EXPECT_EQ(term.Row(0), "...");   // rows as UTF-8 text
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen/frame_diff.h"
#include "platform/screen/input_decoder.h"
#include "platform/screen/terminal.h"

class TMemoryTerminal : public TTerminal {
 public:
  explicit TMemoryTerminal(int width = 80, int height = 25, TScreenMode mode = TScreenMode::Colour);

  TPoint Size() const override { return size_; }
  TScreenMode Mode() const override { return mode_; }
  void Flush(const TCellBuffer& screen, TPoint cursor, bool cursorVisible) override;
  void Invalidate() override { diff_.Reset(); }
  // Takes the next scripted event; the timeout is ignored, nothing waits.
  // With the queue empty: the empty handler runs, then cmQuit when asked
  // for, else false.
  bool GetEvent(TEvent& event, int timeoutMs) override;
  void Shutdown() override { shutDown_ = true; }
  TFlushCounts LastFlushCounts() const override { return last_; }

  // The script.
  void PushEvent(const TEvent& event) { queue_.push_back(event); }
  void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0);
  // Each character as typed: its CP866 byte with the scan code of its key
  // (Cyrillic by the Russian layout); characters CP866 lacks are dropped.
  void PushText(std::string_view utf8);
  void PushCommand(std::uint16_t command, void* info = nullptr);
  // A press and a release of a button at a screen position.
  void PushClick(TPoint where, std::uint8_t buttons = mbLeftButton, bool isDouble = false);
  void PushWheel(TPoint where, int delta);
  // Raw terminal input (escape sequences, UTF-8), decoded as the real
  // terminal decodes it; a pending lone Esc is released at once.
  void PushInput(std::string_view bytes);
  // The terminal takes a new size and reports evResize.
  void Resize(int width, int height);

  // Once the queue is empty, GetEvent delivers cmQuit (every time it is
  // asked), so that an event loop under test always ends.
  void QuitWhenEmpty(bool on = true) { quitWhenEmpty_ = on; }
  // Called when GetEvent finds the queue empty; it may push more events.
  void OnEmpty(std::function<void(TMemoryTerminal&)> handler) { onEmpty_ = std::move(handler); }
  std::size_t Queued() const { return queue_.size(); }

  // What the terminal shows.
  const TCellBuffer& Frame() const { return frame_; }
  std::string Row(int y) const { return frame_.RowUtf8(y); }
  std::string RowAttrs(int y) const { return frame_.RowAttrs(y); }
  // All rows as UTF-8 text, one line each; and their attributes as two hex
  // digits a cell.
  std::string Dump() const;
  std::string DumpAttrs() const;
  TPoint Cursor() const { return cursor_; }
  bool CursorVisible() const { return cursorVisible_; }
  int Flushes() const { return flushes_; }
  TFlushCounts TotalFlushCounts() const { return total_; }
  bool WasShutDown() const { return shutDown_; }

 private:
  TPoint size_;
  TScreenMode mode_;
  std::deque<TEvent> queue_;
  TInputDecoder decoder_;
  std::int64_t inputClockMs_ = 0;
  bool quitWhenEmpty_ = false;
  std::function<void(TMemoryTerminal&)> onEmpty_;
  TCellBuffer frame_;
  TFrameDiff diff_;
  TPoint cursor_;
  bool cursorVisible_ = false;
  int flushes_ = 0;
  TFlushCounts last_;
  TFlushCounts total_;
  bool shutDown_ = false;
};
