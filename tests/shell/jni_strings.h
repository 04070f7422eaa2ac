// Just enough of a JNI environment for the host's strings, for calling the
// entry points without a JVM: a jstring is a std::u16string behind the
// pointer.
#pragma once

#include <jni.h>

#include <string>

namespace jnitest {

inline std::u16string& Text(jstring s) { return *reinterpret_cast<std::u16string*>(s); }
inline jstring Java(std::u16string& s) { return reinterpret_cast<jstring>(&s); }

struct StringEnv {
  JNINativeInterface_ table{};
  JNIEnv env{};
  StringEnv() {
    table.GetStringLength = [](JNIEnv*, jstring s) { return static_cast<jsize>(Text(s).size()); };
    table.GetStringRegion = [](JNIEnv*, jstring s, jsize start, jsize n, jchar* out) {
      for (jsize i = 0; i < n; ++i) out[i] = Text(s)[static_cast<size_t>(start + i)];
    };
    table.GetStringChars = [](JNIEnv*, jstring s, jboolean*) {
      return reinterpret_cast<const jchar*>(Text(s).c_str());
    };
    table.ReleaseStringChars = [](JNIEnv*, jstring, const jchar*) {};
    env.functions = &table;
  }
};

}  // namespace jnitest
