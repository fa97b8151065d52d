/*
 * Checks the streamable collections from both sides: the exact bytes a list is stored as, and the
 * lists rebuilt from such bytes, whole or damaged. Small item types registered once for the suite
 * go through an in-memory stream, where a type number before each object selects the reader that
 * rebuilds it. Sorted lists are tested in memory for order, duplicates and capacity, with inserts
 * one at a time as the yardstick for a batch. Items are owned by unique_ptr, so each insert hands
 * the object over and each removal hands it back.
 */
#include "platform/stream/collection.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Takes ints so that values above 127 can be written plainly, and appends one at a time so that
// zero bytes stay in the string instead of ending it.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// A small stored object of the tests' own.
constexpr std::uint16_t kNumberType = 901;
struct TNumber : TStreamable {
  explicit TNumber(std::int16_t v) : Value(v) {}
  // Must read exactly what Store writes. The type number is not part of either: WriteObject puts
  // it in front and the reading side consumes it before this constructor runs.
  explicit TNumber(TStream& s) : Value(s.ReadInt16()) {}
  std::uint16_t TypeNumber() const override { return kNumberType; }
  void Store(TStream& s) const override { s.WriteInt16(Value); }
  std::int16_t Value;
};

// A collection that may hold anything, itself included.
constexpr std::uint16_t kAnyListType = 902;
struct TAnyList : TCollection<TStreamable> {
  TAnyList() : TCollection<TStreamable>(4, 4) {}
  explicit TAnyList(TStream& s) : TCollection<TStreamable>(s) {}
  std::uint16_t TypeNumber() const override { return kAnyListType; }
};

// Not registered: the tests store and read it directly, so its bytes begin with the count and no
// type number precedes them.
struct TNumbers : TCollection<TNumber> {
  using TCollection<TNumber>::TCollection;
};

struct TSortedNumbers : TSortedCollection<TNumber> {
  TSortedNumbers() : TSortedCollection<TNumber>(2, 2) {}
  int Compare(const TNumber& a, const TNumber& b) const override {
    return a.Value < b.Value ? -1 : a.Value > b.Value ? 1 : 0;
  }
};

class CollectionTest : public ::testing::Test {
 protected:
  // Reading looks types up by number, so both must be registered before the first test that reads
  // an object.
  static void SetUpTestSuite() {
    RegisterType<TNumber>(kNumberType);
    RegisterType<TAnyList>(kAnyListType);
  }
};

TEST_F(CollectionTest, StoredFormIsCountCapacityStepThenItems) {
  TNumbers list(2, 3);
  list.Insert(std::make_unique<TNumber>(7));
  list.Insert(nullptr);
  list.Insert(std::make_unique<TNumber>(-1));  // grows the capacity by the step
  EXPECT_EQ(list.Limit, 5);
  TMemoryStream s;
  list.Store(s);
  // Little-endian 16-bit words: count 3, capacity 5 (2 grown by 3), step 3. Then 0x0385, which is
  // 901, and the value 7; a lone 0 for the null item; 901 again and -1 as 0xFFFF.
  EXPECT_EQ(s.Data, Bytes({3, 0, 5, 0, 3, 0, 0x85, 3, 7, 0, 0, 0, 0x85, 3, 0xFF, 0xFF}));

  TNumbers back(s);
  ASSERT_TRUE(s.Ok());
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.At(0)->Value, 7);
  EXPECT_EQ(back.At(1), nullptr);
  EXPECT_EQ(back.At(2)->Value, -1);
  EXPECT_EQ(back.Limit, 5);
  EXPECT_EQ(back.Delta, 3);
  // Nulls keep their place through storing and loading; Pack is what drops them, leaving 7 and -1.
  back.Pack();
  EXPECT_EQ(back.Count(), 2);
}

TEST_F(CollectionTest, ObjectsComeBackThroughTheirTypeNumbers) {
  TMemoryStream s;
  TNumber n(42);
  WriteObject(s, &n);
  WriteObject(s, nullptr);
  EXPECT_EQ(s.Data, Bytes({0x85, 3, 42, 0, 0, 0}));
  auto first = ReadObjectAs<TNumber>(s);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Value, 42);
  EXPECT_EQ(ReadObject(s), nullptr);
  EXPECT_TRUE(s.Ok());
}

TEST_F(CollectionTest, DamagedFormsAreStreamErrors) {
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"unknown type number", Bytes({1, 0, 1, 0, 1, 0, 0x39, 0x30})},
      {"item of another type", Bytes({1, 0, 1, 0, 1, 0, 0x86, 3, 0, 0, 0, 0, 0, 0})},
      {"negative count", Bytes({0xFF, 0xFF, 1, 0, 1, 0})},
      {"count beyond the data", Bytes({0xFF, 0x7F, 0, 0, 0, 0, 0x85, 3, 1, 0})},
      {"cut inside an item", Bytes({1, 0, 1, 0, 1, 0, 0x85, 3, 1})},
      {"cut inside the header", Bytes({1, 0, 1})},
  };
  // Each case must set the stream's error state and not crash. At most one item may remain, even
  // where the count claims 0x7FFF, that is 32767, with data for a single item.
  for (const auto& c : cases) {
    TMemoryStream s(c.data);
    TNumbers list(s);
    EXPECT_FALSE(s.Ok()) << c.what;
    EXPECT_LE(list.Count(), 1) << c.what;
  }
}

TEST_F(CollectionTest, UnregisteredObjectsAreNotWritten) {
  struct TStray : TStreamable {
    std::uint16_t TypeNumber() const override { return 903; }
    void Store(TStream& s) const override { s.WriteInt32(1); }
  } stray;
  TMemoryStream s;
  // The failure must come before the first byte: a type number already written would leave an
  // object that no reader could rebuild.
  WriteObject(s, &stray);
  EXPECT_EQ(s.Status(), stPutError);
  EXPECT_TRUE(s.Data.empty());
  // Type number 0 marks a null pointer in the stream, so no type may claim it. A number already
  // taken is refused to a different reader as well.
  EXPECT_FALSE(RegisterType(0, [](TStream&) -> std::unique_ptr<TStreamable> { return nullptr; }));
  EXPECT_FALSE(RegisterType(kNumberType, [](TStream&) -> std::unique_ptr<TStreamable> { return nullptr; }));
  EXPECT_TRUE(RegisterType<TNumber>(kNumberType));  // the same pair again
}

TEST_F(CollectionTest, NestingIsBoundedSoDamagedDataCannotExhaustTheStack) {
  // Lists in lists, deeper than any stored form of the program goes.
  std::string deep;
  // Each 8-byte round is a list of type 0x0386 (902) with one item, which is the next list, so a
  // reader recursing without a limit would go 100000 levels deep.
  for (int i = 0; i < 100000; ++i) deep += Bytes({0x86, 3, 1, 0, 1, 0, 1, 0});
  TMemoryStream s(deep);
  EXPECT_EQ(ReadObject(s), nullptr);
  EXPECT_EQ(s.Status(), stGetError);

  // Two levels, an outer list holding an empty one, must still load: the bound may not reject
  // ordinary nesting.
  std::string shallow = Bytes({0x86, 3, 1, 0, 1, 0, 1, 0, 0x86, 3, 0, 0, 0, 0, 0, 0});
  TMemoryStream ok(shallow);
  auto outer = ReadObjectAs<TAnyList>(ok);
  ASSERT_NE(outer, nullptr);
  EXPECT_NE(dynamic_cast<TAnyList*>(outer->At(0)), nullptr);
}

TEST_F(CollectionTest, SortedCollectionKeepsOrderAndDropsDuplicates) {
  TSortedNumbers list;
  const struct {
    int value;
    bool taken;
  } inserts[] = {{5, true}, {1, true}, {3, true}, {1, false}, {9, true}, {5, false}, {-2, true}};
  for (const auto& c : inserts)
    EXPECT_EQ(list.Insert(std::make_unique<TNumber>(static_cast<std::int16_t>(c.value))), c.taken) << c.value;
  std::vector<int> order;
  for (const auto& n : list) order.push_back(n->Value);
  EXPECT_EQ(order, (std::vector<int>{-2, 1, 3, 5, 9}));
  int index = -1;
  EXPECT_TRUE(list.Search(TNumber(3), index));
  EXPECT_EQ(index, 2);
  // On a miss, index is where the item would go: 4 belongs before 5, which stands at 3 in -2, 1,
  // 3, 5, 9.
  EXPECT_FALSE(list.Search(TNumber(4), index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.Insert(nullptr));

  list.Duplicates = true;
  EXPECT_TRUE(list.Insert(std::make_unique<TNumber>(3)));
  EXPECT_EQ(list.Count(), 6);
}

// Items of equal value told apart by a tag.
struct TTagged : TStreamable {
  TTagged(int value, int tag) : Value(value), Tag(tag) {}
  // Never stored, so it needs no number of its own and Store has nothing to write.
  std::uint16_t TypeNumber() const override { return 0; }
  void Store(TStream&) const override {}
  int Value;
  int Tag;
};
struct TTaggedList : TSortedCollection<TTagged> {
  TTaggedList() : TSortedCollection<TTagged>(2, 3) {}
  // Tag is left out on purpose, so equal values tie and the tags show which item was kept and in
  // what order.
  int Compare(const TTagged& a, const TTagged& b) const override {
    return a.Value < b.Value ? -1 : a.Value > b.Value ? 1 : 0;
  }
  std::vector<std::pair<int, int>> Contents() const {
    std::vector<std::pair<int, int>> out;
    for (const auto& t : *this) out.emplace_back(t->Value, t->Tag);
    return out;
  }
};

// Many items at once end as inserting them one by one would leave them:
// the same order, the first of equal items kept (or all, in the order
// given, with duplicates), the same capacity.
TEST_F(CollectionTest, ManyItemsAtOnceGoWhereOneByOneWould) {
  const struct {
    std::vector<int> present, added;
  } cases[] = {
      {{}, {}},
      {{}, {5, 1, 3, 1, 9, 5, -2}},
      {{2, 4, 6}, {1, 3, 5, 7}},
      {{2, 4, 6}, {6, 4, 2, 4}},
      {{1}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (bool duplicates : {false, true}) {
    for (const auto& c : cases) {
      TTaggedList one, all;
      one.Duplicates = all.Duplicates = duplicates;
      int tag = 0;
      for (int v : c.present) {
        one.Insert(std::make_unique<TTagged>(v, tag));
        // Both lists get the same tag; it advances only after the second use, here and in the loop
        // below.
        all.Insert(std::make_unique<TTagged>(v, tag++));
      }
      std::vector<std::unique_ptr<TTagged>> batch;
      for (int v : c.added) {
        one.Insert(std::make_unique<TTagged>(v, tag));
        batch.push_back(std::make_unique<TTagged>(v, tag++));
      }
      // A null in the batch must be skipped, since the list built one by one never received it.
      batch.push_back(nullptr);
      all.InsertAll(std::move(batch));
      EXPECT_EQ(all.Contents(), one.Contents()) << c.added.size() << (duplicates ? " with duplicates" : "");
      EXPECT_EQ(all.Limit, one.Limit);
    }
  }
}

TEST_F(CollectionTest, ItemsTakenOutAreHandedToTheCaller) {
  TNumbers list(0, 0);
  for (std::int16_t v = 0; v < 3; ++v) list.Insert(std::make_unique<TNumber>(v));
  EXPECT_EQ(list.Limit, 3);  // a zero step still grows
  std::unique_ptr<TNumber> middle = list.AtRemove(1);
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->Value, 1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.AtRemove(5), nullptr);
  // IndexOf goes by the object's address, so an item already taken out gives -1.
  EXPECT_EQ(list.IndexOf(list.At(1)), 1);
  EXPECT_EQ(list.IndexOf(middle.get()), -1);
  // An index below zero inserts at the front.
  list.AtInsert(-3, std::move(middle));
  EXPECT_EQ(list.At(0)->Value, 1);
}

}  // namespace
