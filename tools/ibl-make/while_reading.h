// Smaller pictures made from a source image on a thread of their own while
// the image is still being read: decoding leaves part of the cores idle, and
// each picture is then ready soon after the last rows are in.
#pragma once

#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

#include "picture.h"
#include "source_image.h"

namespace ibl_make {

class WhileReading final : public RowsListener {
 public:
  // `source` is the picture being read, of width x height; `pictures` are
  // made from its rows. The caller keeps ownership of both and reads a
  // picture only after NoMoreRows.
  WhileReading(const latlong::Picture& source, int width, int height,
               std::vector<latlong::Shrinking*> pictures);
  ~WhileReading();
  WhileReading(const WhileReading&) = delete;
  WhileReading& operator=(const WhileReading&) = delete;

  void RowsRead(int rows) override;
  void NoMoreRows() override;

 private:
  void Make();

  const latlong::Picture& source_;
  const int width_, height_;
  const std::vector<latlong::Shrinking*> pictures_;
  std::mutex lock_;
  std::condition_variable changed_;
  int rows_ = 0;           // guarded by lock_
  bool finished_ = false;  // guarded by lock_
  std::future<void> maker_;
};

}  // namespace ibl_make
