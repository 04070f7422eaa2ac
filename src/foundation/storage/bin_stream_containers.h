// Container serialisers over the binary streams: counted arrays of plain or
// structured elements, shared pointers, nested byte-vector streams and the
// wide string. Every stored count is checked against the bytes left before
// anything is allocated. Foundation layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/memory/shared_ptr.h"
#include "foundation/text/wide_string.h"

namespace VxIo {

// How the elements of an array go on the stream.
enum EDataSort {
  kStructured = 0,  // each through its own ToBinStream/FromBinStream
  kPlain = 1,       // integers and characters as one little-endian block
};

// Width of a plain element on the stream: a long is 4 bytes everywhere.
template <class T>
constexpr unsigned plain_width() {
  static_assert(std::is_integral<T>::value, "plain elements are integers or characters");
  return (std::is_same<T, long>::value || std::is_same<T, unsigned long>::value) ? 4u : unsigned(sizeof(T));
}

// The general forms exist only to be specialised (the wide string); records
// have plain overloads, which the templates below find through the stream's
// namespace wherever they are declared.
template <class T>
int ToBinStream(CBinStream& s, const T& value) = delete;
template <class T>
int FromBinStream(CBinStream& s, T& value) = delete;

template <>
int ToBinStream<VXString>(CBinStream& s, const VXString& value);
// A failed read leaves the string empty.
template <>
int FromBinStream<VXString>(CBinStream& s, VXString& value);
// The same keeping every unit, a zero unit too, so that a reader of outside
// names can refuse one that hides a zero instead of reading it cut.
int FromBinStreamWhole(CBinStream& s, VXString& value);

int ToBinStream(CBinStream& s, const CBinStreamUCharVec& nested);
// The nested stream takes the bytes and starts at their beginning.
int FromBinStream(CBinStream& s, CBinStreamUCharVec& nested);

// One element.
template <class T, EDataSort Sort>
struct c_bin_stream {
  static int to(CBinStream& s, const T& value) {
    if constexpr (Sort == kPlain) {
      WriteLE(s, static_cast<uint64_t>(value), plain_width<T>());
      return s.IsValid();
    } else {
      return ToBinStream(s, value);
    }
  }
  static int from(CBinStream& s, T& value) {
    if constexpr (Sort == kPlain) {
      uint64_t raw;
      if (ReadLE(s, raw, plain_width<T>())) value = FromRaw(raw);
      return s.IsValid();
    } else {
      return FromBinStream(s, value);
    }
  }
  // Sign-extends a signed element read from fewer bytes than it holds.
  static T FromRaw(uint64_t raw) {
    constexpr unsigned bits = 8 * plain_width<T>();
    if constexpr (std::is_signed<T>::value && bits < 64) {
      if (raw & (uint64_t(1) << (bits - 1))) raw |= ~uint64_t(0) << bits;
    }
    return static_cast<T>(raw);
  }
};

// A u32 count, then the elements.
template <class T, EDataSort Sort>
struct c_bin_stream_arr {
  static constexpr size_t kStructuredReserve = 256;

  static int arr_to(CBinStream& s, const T* items, unsigned count) {
    s << count;
    for (unsigned i = 0; i < count; ++i) c_bin_stream<T, Sort>::to(s, items[i]);
    return s.IsValid();
  }
  static int vec_to(CBinStream& s, const vx_vector<T>& items) {
    return arr_to(s, items.p_arr(), static_cast<unsigned>(items.size()));
  }

  // A count the remaining bytes cannot hold fails the stream before
  // anything is allocated; a structured element takes at least one byte.
  static int vec_from(CBinStream& s, vx_vector<T>& items) {
    unsigned count = 0;
    s >> count;
    if (!s.IsValid()) return 0;
    uint64_t left = 0;
    unsigned width = 1;
    if constexpr (Sort == kPlain) width = plain_width<T>();
    if (!s.GetBytesLeft(left) || count > left / width) {
      s.SetFailed();
      return 0;
    }
    // Bytes that are there may still be more than memory grants (a large
    // file): the stream then fails instead of the exception escaping.
    try {
      if constexpr (Sort == kPlain) {
        return ReadPlain(s, items, count);
      } else {
        return ReadStructured(s, items, count);
      }
    } catch (...) {
      VxRethrowUnlessNoMemory();
      return Refuse(s, items);
    }
  }

 private:
  static int Refuse(CBinStream& s, vx_vector<T>& items) {
    items.clear();
    s.SetFailed();
    return 0;
  }

  static int ReadPlain(CBinStream& s, vx_vector<T>& items, unsigned count) {
    constexpr unsigned width = plain_width<T>();
    vx_vector<unsigned char> block(size_t(count) * width);
    if (!s.Read(block.p_arr(), unsigned(block.size()))) return 0;
    items.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      uint64_t raw = 0;
      for (unsigned b = 0; b < width; ++b) raw |= uint64_t(block[size_t(i) * width + b]) << (8 * b);
      items[i] = c_bin_stream<T, Sort>::FromRaw(raw);
    }
    return s.IsValid();
  }

  static int ReadStructured(CBinStream& s, vx_vector<T>& items, unsigned count) {
    // An element may be far wider in memory than on the stream, so the
    // stored count reserves only a bounded start; the vector grows with
    // the elements actually read.
    items.clear();
    items.reserve(std::min<size_t>(count, kStructuredReserve));
    for (unsigned i = 0; i < count; ++i) {
      items.emplace_back();
      c_bin_stream<T, Sort>::from(s, items.back());
      if (!s.IsValid()) return 0;
    }
    return 1;
  }
};

// One presence byte (0 = null), then the object.
template <class T>
int ToBinStream(CBinStream& s, const vx_shared_ptr<T>& p) {
  const T* object = p.GetRef();
  s << static_cast<unsigned char>(object ? 1 : 0);
  if (object) c_bin_stream<T, kStructured>::to(s, *object);
  return s.IsValid();
}

// A pointer whose object cannot be read becomes null.
template <class T>
int FromBinStream(CBinStream& s, vx_shared_ptr<T>& p) {
  unsigned char present = 0;
  s >> present;
  p = vx_shared_ptr<T>();
  if (!s.IsValid() || !present) return s.IsValid();
  vx_shared_ptr<T> object(new T());
  if (!c_bin_stream<T, kStructured>::from(s, *object.GetRef())) return 0;
  p = object;
  return 1;
}

}  // namespace VxIo
