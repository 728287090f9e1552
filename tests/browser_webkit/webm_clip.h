// A small video made by the test itself: a WebM (Matroska) file of motion
// JPEG frames of one colour, which WebKit's media player plays with the
// decoders every GStreamer install has.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace webm {

// An element size as an eight-byte variable-length integer.
inline std::string Size(std::uint64_t n) {
  std::string bytes(1, '\x01');
  for (int shift = 48; shift >= 0; shift -= 8) bytes += static_cast<char>((n >> shift) & 0xFF);
  return bytes;
}

inline std::string Element(std::uint32_t id, const std::string& body) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (const char byte = static_cast<char>((id >> shift) & 0xFF); byte || !bytes.empty()) bytes += byte;
  }
  return bytes + Size(body.size()) + body;
}

inline std::string Unsigned(std::uint32_t id, std::uint64_t value) {
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return Element(id, bytes);
}

inline std::string Float(std::uint32_t id, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
  return Element(id, bytes);
}

// One frame of `rgb` (0xRRGGBB) as JPEG; empty when it cannot be encoded.
inline std::string JpegFrame(int width, int height, std::uint32_t rgb) {
  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
  gdk_pixbuf_fill(image, rgb << 8);
  gchar* data = nullptr;
  gsize size = 0;
  std::string jpeg;
  if (gdk_pixbuf_save_to_buffer(image, &data, &size, "jpeg", nullptr, "quality", "95", nullptr)) {
    jpeg.assign(data, size);
    g_free(data);
  }
  g_object_unref(image);
  return jpeg;
}

}  // namespace webm

// `frames` frames of `rgb`, `frameMs` milliseconds each; empty when a frame
// cannot be encoded.
inline std::string SolidColorWebm(int width, int height, std::uint32_t rgb, int frames, int frameMs) {
  using namespace webm;
  const std::string frame = JpegFrame(width, height, rgb);
  if (frame.empty()) return "";
  const std::string header = Element(0x1A45DFA3, Unsigned(0x4286, 1) + Unsigned(0x42F7, 1) + Unsigned(0x42F2, 4) +
                                                     Unsigned(0x42F3, 8) + Element(0x4282, "webm") +
                                                     Unsigned(0x4287, 2) + Unsigned(0x4285, 2));
  // Timestamps in milliseconds.
  const std::string info = Element(0x1549A966, Unsigned(0x2AD7B1, 1000000) +
                                                   Float(0x4489, static_cast<float>(frames * frameMs)) +
                                                   Element(0x4D80, "qve") + Element(0x5741, "qve"));
  const std::string track =
      Element(0xAE, Unsigned(0xD7, 1) + Unsigned(0x73C5, 1) + Unsigned(0x83, 1) + Element(0x86, "V_MJPEG") +
                        Element(0xE0, Unsigned(0xB0, static_cast<std::uint64_t>(width)) +
                                          Unsigned(0xBA, static_cast<std::uint64_t>(height))));
  std::string cluster = Unsigned(0xE7, 0);
  for (int i = 0; i < frames; ++i) {
    // A simple block: track 1, its time in the cluster, a key frame.
    const int time = i * frameMs;
    std::string block = "\x81";
    block += static_cast<char>((time >> 8) & 0xFF);
    block += static_cast<char>(time & 0xFF);
    block += '\x80';
    cluster += Element(0xA3, block + frame);
  }
  return header + Element(0x18538067, info + Element(0x1654AE6B, track) + Element(0x1F43B675, cluster));
}
