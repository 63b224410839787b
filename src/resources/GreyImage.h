#pragma once
// The faded grey of disabled pictures, on 32-bit ARGB pixels (0xAARRGGBB, the layout of a
// GDI+ PixelFormat32bppARGB bitmap read as 32-bit words). Kept free of the graphics
// library so the rule itself can be checked on any machine.
#include <cstdint>
#include <span>

// Red, green and blue become g = luma / 2 + 120, with the BT.601 weights in 16-bit fixed
// point (the extra shift does the halving), so every grey lies in 120..247 and reads as
// faded; alpha is kept, so transparent stays transparent.
constexpr uint32_t GreyPixel(uint32_t argb) {
  const uint32_t r = (argb >> 16) & 0xFF;
  const uint32_t g = (argb >> 8) & 0xFF;
  const uint32_t b = argb & 0xFF;
  const uint32_t grey = ((b * 7471 + g * 38469 + r * 19595) >> 17) + 120;
  return (argb & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
}

// Greys every pixel in place.
void MakeGreyPixels(std::span<uint32_t> pixels);
