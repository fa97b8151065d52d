// Clusters: a column-wise list of items with hot letters, each with a mark.
// Check boxes keep one bit per item in Value; radio buttons keep the number
// of the chosen item. Arrows move between items, Space presses the current
// one; Alt with an item's hot letter key (or the plain Latin key when the
// focused control does not take it, or while the cluster itself has the
// focus) and a click on an item press it. Items fill the view's rows
// column by column. View-local coordinates.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

class TCluster : public TView {
 public:
  TCluster(const TRect& bounds, std::vector<std::string> items);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t state, bool enable) override;
  void GetData(TDataRecord& record) override;
  void SetData(TDataRecord& record) override;

  virtual bool Mark(int item) const = 0;
  virtual void Press(int item) = 0;
  // The current item moved to item by the keyboard.
  virtual void MovedTo(int item);

  std::vector<std::string> Strings;
  std::uint16_t Value = 0;
  int Sel = 0;

 protected:
  // Icon and mark character drawn before each item.
  void DrawBox(std::string_view icon, std::uint8_t marker);

 private:
  int Column(int item) const;
  int Row(int item) const { return Size.Y > 0 ? item % Size.Y : 0; }
  int FindSel(TPoint local) const;
  void MoveSel(int item);
};

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) const override;
  void Press(int item) override;
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  void Draw() override;
  bool Mark(int item) const override;
  void Press(int item) override;
  void MovedTo(int item) override;
  void SetData(TDataRecord& record) override;
};
