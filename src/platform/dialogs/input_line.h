// An input line: one line of editable text of at most MaxLen bytes that
// scrolls sideways within the view. The text shows from column 1; arrows
// at the ends say that text is hidden there. Receiving the focus selects
// the whole text, so typing replaces it. An optional validator filters what
// is typed and checks the text when the dialog ends with anything but
// Cancel. View-local coordinates.
#pragma once

#include <memory>
#include <string>

#include "platform/dialogs/validator.h"
#include "platform/views/view.h"

class TInputLine : public TView {
 public:
  // The line owns the validator.
  TInputLine(const TRect& bounds, int maxLen, TValidator* validator = nullptr);
  ~TInputLine() override;

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  bool Valid(std::uint16_t command) override;
  void GetData(TDataRecord& record) override;
  void SetData(TDataRecord& record) override;

  // Replaces the text (cut to MaxLen), cursor at its end, nothing selected.
  void SetText(const std::string& text);
  void SelectAll(bool enable);
  void SetValidator(TValidator* validator);

  std::string Data;
  int MaxLen;
  int CurPos = 0;
  int FirstPos = 0;
  int SelStart = 0;
  int SelEnd = 0;
  std::unique_ptr<TValidator> Validator;
  // Typing inserts; Ins switches to overwriting (shown by a block cursor).
  bool Overwrite = false;

 private:
  bool CanScroll(int delta) const;
  int PosAtMouse(const TEvent& event) const;
  void DeleteSelection();
  void AdjustFirstPos();
  void TrackMouse(TEvent& event);
};
