// Long work (a search, the counting pass of a big book, a directory scan)
// asks a poll now and then whether to go on; the poll may show how far the
// work has got and let the user stop it.
#pragma once

#include <cstdint>

class TWorkPoll {
 public:
  virtual ~TWorkPoll() = default;
  // `done` of `total` units are done; false when the work is to stop, and
  // from then on.
  virtual bool Continue(std::int64_t done, std::int64_t total) = 0;
};
