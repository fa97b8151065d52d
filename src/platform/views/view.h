// The view: a rectangle of the screen that draws itself and handles events.
// Coordinates: Origin is in the owner's local coordinates, everything else a
// view does (drawing, its cursor, MakeLocal results) is view-local, (0, 0) at
// its top left. Views write through WriteBuf/WriteLine, which clip against
// the owners and against the views in front, so any view may redraw itself
// at any time without painting over what covers it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "platform/screen/cell_buffer.h"
#include "platform/screen/event.h"
#include "platform/screen/geometry.h"
#include "platform/views/commands.h"
#include "platform/views/data_record.h"
#include "platform/views/draw_buffer.h"
#include "platform/views/palette.h"

class TGroup;

// State flags.
enum : std::uint16_t {
  sfVisible = 0x001,
  sfCursorVis = 0x002,
  sfCursorIns = 0x004,
  sfShadow = 0x008,
  sfActive = 0x010,
  sfSelected = 0x020,
  sfFocused = 0x040,
  sfDragging = 0x080,
  sfDisabled = 0x100,
  sfModal = 0x200,
  sfDefault = 0x400,
  sfExposed = 0x800,
};

// Option flags.
enum : std::uint16_t {
  ofSelectable = 0x001,
  ofTopSelect = 0x002,
  ofFirstClick = 0x004,
  ofFramed = 0x008,
  ofPreProcess = 0x010,
  ofPostProcess = 0x020,
  ofBuffered = 0x040,
  ofTileable = 0x080,
  ofCenterX = 0x100,
  ofCenterY = 0x200,
  ofCentered = 0x300,
  ofValidate = 0x400,
};

// Grow modes: which sides follow the owner's lower-right corner on resize.
enum : std::uint8_t {
  gfGrowLoX = 0x01,
  gfGrowLoY = 0x02,
  gfGrowHiX = 0x04,
  gfGrowHiY = 0x08,
  gfGrowAll = 0x0F,
  gfGrowRel = 0x10,
};

// The attribute drawn where a shadow falls.
inline constexpr std::uint8_t kShadowAttr = 0x08;
// The attribute of a colour number that no palette maps.
inline constexpr std::uint8_t kErrorAttr = 0xCF;

class TCommandSet {
 public:
  bool Has(std::uint16_t command) const { return command > 255 || bits_.test(command); }
  void Enable(std::uint16_t command) {
    if (command <= 255) bits_.set(command);
  }
  void Disable(std::uint16_t command) {
    if (command <= 255) bits_.reset(command);
  }
  void EnableAll() { bits_.set(); }
  friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

 private:
  std::bitset<256> bits_;
};

class TView {
 public:
  explicit TView(const TRect& bounds);
  virtual ~TView();
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Geometry.
  TRect GetBounds() const;  // in the owner's coordinates
  TRect GetExtent() const;  // (0, 0) to Size
  void SetBounds(const TRect& bounds);
  // The bounds last given to SetBounds, before negative sizes were cut to
  // zero, so that growing back after a tiny screen lands where it started;
  // GetBounds when Origin or Size were changed directly since.
  TRect RequestedBounds() const;
  virtual void ChangeBounds(const TRect& bounds);
  // New bounds for an owner that changed size by delta, by GrowMode.
  virtual void CalcBounds(TRect& bounds, TPoint delta) const;
  // Takes the bounds CalcBounds gives for an owner that changed size by
  // delta; the owner calls it for each of its views when it is resized.
  virtual void FollowOwner(TPoint delta);
  TPoint MakeGlobal(TPoint p) const;
  TPoint MakeLocal(TPoint p) const;
  bool MouseInView(TPoint where) const;

  // Drawing.
  virtual void Draw();
  void DrawView();
  // True when the view and all its owners are visible up to the running application.
  bool Exposed() const;
  void WriteBuf(int x, int y, int w, int h, const TCell* cells);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& b);
  void WriteChar(int x, int y, std::uint8_t c, std::uint8_t colour, int count);
  void WriteStr(int x, int y, std::string_view s, std::uint8_t colour);

  // Colours: colour numbers are mapped through the palettes of the view and
  // its owners up to the application's palette.
  virtual const TPalette* GetPalette() const;
  std::uint8_t MapColor(std::uint8_t colour) const;
  // Low byte and high byte mapped separately.
  std::uint16_t GetColor(std::uint16_t colours) const;

  // State.
  virtual void SetState(std::uint16_t state, bool enable);
  bool GetState(std::uint16_t state) const { return (State & state) == state; }
  void Show();
  void Hide();
  void Select();
  void MakeFirst();  // to the front of its owner
  void PutInFrontOf(TView* target);
  bool Focused() const { return (State & sfFocused) != 0; }

  // Cursor (view-local).
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void BlockCursor();
  void NormalCursor();

  // Events.
  virtual void HandleEvent(TEvent& event);
  void ClearEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  // Waits for the next mouse event of `mask` (or evMouseUp); false on release.
  bool MouseEvent(TEvent& event, std::uint16_t mask);
  virtual bool Valid(std::uint16_t command);
  virtual std::uint16_t GetHelpCtx() const;
  virtual std::uint16_t Execute();
  virtual void EndModal(std::uint16_t command);
  // The innermost modal view that holds this one.
  TView* TopView();

  // Dialog data exchange; views without data take no field.
  virtual void GetData(TDataRecord& record);
  virtual void SetData(TDataRecord& record);

  // The command set shared by all views.
  static bool CommandEnabled(std::uint16_t command);
  static void EnableCommand(std::uint16_t command);
  static void DisableCommand(std::uint16_t command);
  static void SetCommands(const TCommandSet& commands);
  static TCommandSet CurCommandSet;
  static bool CommandSetChanged;

  TGroup* Owner = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;
  std::uint8_t GrowMode = 0;
  std::uint16_t HelpCtx = hcNoContext;
  std::uint16_t State = sfVisible;
  std::uint16_t Options = 0;
  std::uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

 private:
  void WriteRow(int x, int y, const TCell* cells, int count);
  TRect requested_;
};

// Sends an event straight to receiver's handler; gives the event's InfoPtr
// when the receiver handled (cleared) it, else nullptr.
void* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* info);
