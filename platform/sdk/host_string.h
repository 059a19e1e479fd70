// Host text: a string of 16-bit code units with the operations plug-ins use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Number formats understood by HostString::FormatNumber.
inline constexpr uint32_t kFormatPlain = 0x66726561;  // 'frea': a plain decimal number
inline constexpr uint32_t kFormatDegree =
    0x66646772;  // 'fdgr': an angle in radians shown in degrees

class HostString final {
 public:
  HostString() = default;
  HostString(const char* utf8);  // NOLINT: literals convert implicitly
  HostString(const std::string& utf8);
  explicit HostString(std::u16string units) : units_(std::move(units)) {}

  // Encoding 0, the host's 8-bit text: bytes that are valid UTF-8 holding at
  // least one character of several bytes are read as UTF-8; any other text
  // byte for byte, each byte one code unit of the same value (Latin-1).
  static HostString FromBytes(const char* bytes, size_t count);
  static HostString FromInt(int64_t value);
  // decimals < 0: up to six decimals, trailing zeros dropped.
  static HostString FromDouble(double value, int decimals = -1);
  // The host's number formatter: kFormatPlain or kFormatDegree; the frame
  // rate is accepted for the call's shape and unused by these two formats.
  static HostString FormatNumber(double value, uint32_t format, double frameRate, bool showUnit);

  int32_t GetLength() const { return static_cast<int32_t>(units_.size()); }
  bool IsEmpty() const { return units_.empty(); }
  // A position outside the text answers 0.
  char16_t At(int32_t pos) const;

  // Find `what` at or after `start`; answers false when absent.
  bool FindFirst(const HostString& what, int32_t* pos, int32_t start = 0) const;
  // Find `what` starting at or before `start` (-1: from the end).
  bool FindLast(const HostString& what, int32_t* pos, int32_t start = -1) const;

  // Out-of-range positions and counts are clamped to the text.
  HostString SubStr(int32_t start, int32_t count) const;
  HostString Left(int32_t count) const { return SubStr(0, count); }
  HostString Right(int32_t count) const;
  void Insert(int32_t pos, const HostString& text);
  void Delete(int32_t pos, int32_t count);

  HostString ToUpper() const;
  HostString ToLower() const;
  // Negative, 0 or positive; letter case distinguished (code unit order).
  int Compare(const HostString& other) const;

  // Leading blanks skipped, the longest numeric prefix taken, no number gives 0.
  double ToDouble() const;
  int32_t ToInt() const;
  // The same readings of 8-bit or UTF-8 text, without making host text of it:
  // the number at its start reads exactly as it does from the host text the
  // same characters make.
  static double ParseDouble(std::string_view text);
  static int32_t ParseInt(std::string_view text);

  std::string ToUtf8() const;
  const std::u16string& Units() const { return units_; }

  HostString& operator+=(const HostString& other) {
    units_ += other.units_;
    return *this;
  }
  friend HostString operator+(HostString a, const HostString& b) { return a += b; }
  friend bool operator==(const HostString& a, const HostString& b) { return a.units_ == b.units_; }

 private:
  std::u16string units_;
};
