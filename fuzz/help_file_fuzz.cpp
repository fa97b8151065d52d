// Any bytes as a help file: the reader either refuses it or gives topics
// that lay out at every width without faults.
#include <cstdint>
#include <string_view>

#include "platform/help/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  THelpFile file = THelpFile::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (file.Status() != 0) return 0;
  for (std::uint16_t ctx = 0; ctx < 300; ++ctx) {
    const auto* topic = file.GetTopic(ctx);
    if (topic == nullptr) continue;
    for (int width : {1, 2, 10, 46, 200}) (void)LayoutTopic(*topic, width);
  }
  return 0;
}
