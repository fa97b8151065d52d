// Stored objects: each is written as its registered 16-bit type number
// followed by its own fields, and read back through the stream constructor
// registered for that number. Number 0 stands for no object.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/stream/stream.h"

class TStreamable {
 public:
  virtual ~TStreamable() = default;
  virtual std::uint16_t TypeNumber() const = 0;
  // Writes the fields (not the type number).
  virtual void Store(TStream& s) const = 0;
};

using TStreamConstructor = std::unique_ptr<TStreamable> (*)(TStream& s);

// Registers the stream constructor of a type number. False for number 0 and
// for a number already taken by another constructor; registering the same
// pair again is harmless.
bool RegisterType(std::uint16_t number, TStreamConstructor build);
// Registers T, read by its constructor T(TStream&).
template <class T>
bool RegisterType(std::uint16_t number) {
  return RegisterType(number,
                      [](TStream& s) -> std::unique_ptr<TStreamable> { return std::make_unique<T>(s); });
}
bool IsTypeRegistered(std::uint16_t number);

// Writes the type number and the fields, or 0 alone for no object. An object
// whose type is not registered sets stPutError and writes nothing.
void WriteObject(TStream& s, const TStreamable* object);

// Reads one stored object: null for type 0, after an error, and for an
// unknown type number (stGetError). Objects nested deeper than kMaxReadDepth
// also give stGetError, so that a damaged file cannot exhaust the stack.
inline constexpr int kMaxReadDepth = 16;
std::unique_ptr<TStreamable> ReadObject(TStream& s);

// ReadObject for a place that holds a T: an object of another type is
// discarded with stGetError.
template <class T>
std::unique_ptr<T> ReadObjectAs(TStream& s) {
  std::unique_ptr<TStreamable> any = ReadObject(s);
  if (!any) return nullptr;
  if (auto* typed = dynamic_cast<T*>(any.get())) {
    any.release();  // NOLINT(bugprone-unused-return-value): ownership moves to the result
    return std::unique_ptr<T>(typed);
  }
  s.Error(stGetError);
  return nullptr;
}
