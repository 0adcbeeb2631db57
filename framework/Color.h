// A 24-bit RGB colour (with an alpha byte kept for pictures); the framework's Color value type.
#pragma once

#include <cstdint>
#include <string>

struct Color {
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 0;  // Alpha 0 = opaque, as the framework counts it

  constexpr Color() = default;
  constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) : Red(r), Green(g), Blue(b), Alpha(a) {}
  // From a 0xRRGGBB value.
  static constexpr Color FromRGB(uint32_t rgb) {
    return Color(uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF));
  }
  constexpr uint32_t ToRGB() const { return (uint32_t(Red) << 16) | (uint32_t(Green) << 8) | Blue; }
  constexpr bool operator==(const Color& o) const {
    return Red == o.Red && Green == o.Green && Blue == o.Blue && Alpha == o.Alpha;
  }
  // "&h00RRGGBB", the framework's text of a colour.
  std::string ToText() const;
};

constexpr Color RGB(int r, int g, int b) { return Color(uint8_t(r), uint8_t(g), uint8_t(b)); }
