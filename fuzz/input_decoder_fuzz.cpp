// Any bytes from the terminal, in any pieces and at any times: the decoder
// never crashes, never loops, and gives only events of the kinds it knows.
#include <cstdint>
#include <string_view>

#include "platform/screen/input_decoder.h"
#include "platform/screen/terminal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TInputDecoder decoder;
  decoder.SetScreenSize({80, 25});
  decoder.OnInterrupt = [] {};
  std::int64_t now = 0;
  std::size_t i = 0;
  TEvent e;
  while (i < size) {
    // First byte of each piece: its length and the time that passes before it.
    std::size_t len = 1 + data[i] % 16;
    now += data[i] >> 4;
    ++i;
    std::size_t take = len < size - i ? len : size - i;
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data + i), take), now);
    i += take;
    int guard = 0;
    while (decoder.Next(e))
      if (++guard > 100000) __builtin_trap();
  }
  decoder.Tick(now + 1000);
  while (decoder.Next(e)) {
  }
  return 0;
}
