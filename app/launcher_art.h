// The pictures the launcher's first paint needs, decoded on a worker thread
// from the program's start: the images its skins and frames name and the
// program's icon at the sizes windows give it. The UI thread meanwhile
// starts the toolkit and the page process, and later finds them decoded
// (or waits for the one being decoded) instead of decoding them itself.
#pragma once

#include <thread>

class LauncherArt {
 public:
  LauncherArt();
  // Waits for the worker: the decoded pictures outlive it in their caches.
  ~LauncherArt();
  LauncherArt(const LauncherArt&) = delete;
  LauncherArt& operator=(const LauncherArt&) = delete;

 private:
  std::thread m_worker;
};
