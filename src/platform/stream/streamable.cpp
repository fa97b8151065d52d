/*
 * Maps type numbers to stream constructors and uses the map both ways: WriteObject refuses a
 * number that ReadObject could not look up. Types must therefore be registered before either is
 * called.
 */
#include "platform/stream/streamable.h"

#include <map>

namespace {

std::map<std::uint16_t, TStreamConstructor>& Registry() {
  static std::map<std::uint16_t, TStreamConstructor> registry;
  return registry;
}

}  // namespace

bool RegisterType(std::uint16_t number, TStreamConstructor build) {
  if (number == 0 || build == nullptr) return false;
  // emplace leaves an existing entry alone, so a repeat of the same pair gives true and a
  // different constructor false.
  auto [it, added] = Registry().emplace(number, build);
  return added || it->second == build;
}

bool IsTypeRegistered(std::uint16_t number) { return Registry().count(number) != 0; }

void WriteObject(TStream& s, const TStreamable* object) {
  if (object == nullptr) {
    s.WriteUInt16(0);
    return;
  }
  std::uint16_t number = object->TypeNumber();
  if (!IsTypeRegistered(number)) {
    s.Error(stPutError);
    return;
  }
  s.WriteUInt16(number);
  object->Store(s);
}

std::unique_ptr<TStreamable> ReadObject(TStream& s) {
  std::uint16_t number = s.ReadUInt16();
  if (!s.Ok() || number == 0) return nullptr;
  auto it = Registry().find(number);
  if (it == Registry().end() || s.ReadDepth >= kMaxReadDepth) {
    s.Error(stGetError);
    return nullptr;
  }
  // A constructor may call ReadObject for its parts; sixteen levels are let in, the seventeenth is
  // refused.
  ++s.ReadDepth;
  std::unique_ptr<TStreamable> object = it->second(s);
  --s.ReadDepth;
  // A half-read object is of no use: the caller sees the error and a null.
  if (!s.Ok()) return nullptr;
  return object;
}
