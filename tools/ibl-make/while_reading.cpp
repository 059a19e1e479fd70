#include "while_reading.h"

namespace ibl_make {

WhileReading::WhileReading(const latlong::Picture& source, int width, int height,
                           std::vector<latlong::Shrinking*> pictures)
    : source_(source), width_(width), height_(height), pictures_(std::move(pictures)) {
  maker_ = std::async(std::launch::async, [this] { Make(); });
}

WhileReading::~WhileReading() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
  }
  changed_.notify_one();
  if (maker_.valid()) maker_.wait();
}

void WhileReading::RowsRead(int rows) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    rows_ = rows;
  }
  changed_.notify_one();
}

void WhileReading::NoMoreRows() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
  }
  changed_.notify_one();
  if (maker_.valid()) maker_.get();  // a failure to allocate comes out here
}

void WhileReading::Make() {
  for (int done = 0;;) {
    int rows = 0;
    bool finished = false;
    {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [&] { return rows_ > done || finished_; });
      rows = rows_;
      finished = finished_;
    }
    // A file that changed since its header was looked at is not this size:
    // its pictures are left unmade, and the set is refused.
    if (rows > done && source_.w == width_ && source_.h == height_)
      for (latlong::Shrinking* picture : pictures_) picture->Advance(source_.View(), rows);
    done = rows;
    if (finished) return;
  }
}

}  // namespace ibl_make
