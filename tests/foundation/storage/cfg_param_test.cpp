// Configuration parameters: value forms, the tag-ordered registry and the
// tag=value parameter file.
#include "foundation/storage/cfg_param.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/alloc_sweep.h"
#include "support/temp_dir.h"

namespace {

using u16 = std::u16string;

// Each of these structs describes one parameter at compile time: its value type, its tag in the
// file and its default. t_cfg_param builds the parameter from them.
struct Tari {
  typedef bool value_type;
  static const vxchar* Tag() { return u"tari"; }
  static bool DefaultValue() { return false; }
};
struct Jams {
  typedef bool value_type;
  static const vxchar* Tag() { return u"jams"; }
  static bool DefaultValue() { return false; }
};
struct Brta {
  typedef vx_wstring value_type;
  static const vxchar* Tag() { return u"brta"; }
  static vx_wstring DefaultValue() { return u"def"; }
};
// One byte wide, so text beyond 255 does not fit and falls back to the 7.
struct Count {
  typedef unsigned char value_type;
  static const vxchar* Tag() { return u"count"; }
  static unsigned char DefaultValue() { return 7; }
};
struct Length {
  typedef vxulong value_type;
  static const vxchar* Tag() { return u"length"; }
  static vxulong DefaultValue() { return 1000; }
};
struct Shift {
  typedef vxlong value_type;
  static const vxchar* Tag() { return u"shift"; }
  static vxlong DefaultValue() { return -3; }
};
struct Ratio {
  typedef double value_type;
  static const vxchar* Tag() { return u"ratio"; }
  static double DefaultValue() { return 0.25; }
};

// The object is the registry and the owner of its parameters at once. The registry holds pointers
// to the object's own base parts, so they are valid just as long as the object is.
class Params : public c_cfg_param_manager_on_set,
               public t_cfg_param<Tari>,
               public t_cfg_param<Jams>,
               public t_cfg_param<Brta>,
               public t_cfg_param<Count>,
               public t_cfg_param<Length>,
               public t_cfg_param<Shift>,
               public t_cfg_param<Ratio> {
 public:
  // Each base brings its own c_cfg_param, so the cast has to name which one is meant. The order of
  // the calls does not matter, as the registry sorts by tag.
  Params() {
    RegisterParam(static_cast<t_cfg_param<Tari>*>(this));
    RegisterParam(static_cast<t_cfg_param<Jams>*>(this));
    RegisterParam(static_cast<t_cfg_param<Brta>*>(this));
    RegisterParam(static_cast<t_cfg_param<Count>*>(this));
    RegisterParam(static_cast<t_cfg_param<Length>*>(this));
    RegisterParam(static_cast<t_cfg_param<Shift>*>(this));
    RegisterParam(static_cast<t_cfg_param<Ratio>*>(this));
  }
  // Every parameter base has a member m_value, so the accessors must qualify it.
  bool& tari() { return t_cfg_param<Tari>::m_value; }
  bool& jams() { return t_cfg_param<Jams>::m_value; }
  vx_wstring& brta() { return t_cfg_param<Brta>::m_value; }
  unsigned char& count() { return t_cfg_param<Count>::m_value; }
  vxulong& length() { return t_cfg_param<Length>::m_value; }
  vxlong& shift() { return t_cfg_param<Shift>::m_value; }
  double& ratio() { return t_cfg_param<Ratio>::m_value; }
};

// The limit n must not exceed the 64 units of the buffer, and ToString has to terminate the text
// for the return to work.
u16 textOf(const c_cfg_param* p, unsigned n = 64) {
  vxchar buf[64];
  p->ToString(buf, n);
  return buf;
}

// Widens byte by byte, which is right for ASCII text only.
u16 wide(const std::string& s) { return u16(s.begin(), s.end()); }

// Puts the low byte first and a zero after it. The byte order mark is not included, so callers put
// FF FE in front themselves.
std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += std::string(1, c) + '\0';
  return out;
}

struct ParamFile : ::testing::Test {
  vxtest::TempDir dir;
  u16 path = wide((dir.path() / "rtlog.ini").string());
  void write(const std::string& bytes) {
    FILE* f = std::fopen((dir.path() / "rtlog.ini").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A missing file gives an empty string, which then fails the comparison in the caller.
  std::string read() {
    FILE* f = std::fopen((dir.path() / "rtlog.ini").c_str(), "rb");
    std::string s;
    // The int matters: saved files begin with the byte FF, which in a signed char could not be
    // told from EOF.
    for (int c; f && (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    if (f) std::fclose(f);
    return s;
  }
  int load(Params& p) { return c_cfg_param_plain_text_stream(path.c_str()).LoadFromFile(p); }
};

TEST(CfgValue, TextFormsReadPerType) {
  Params p;
  // Text that gives no usable number falls back to the default: "abc" gives 1000 for length, and
  // 300 gives 7 for the one-byte count. Leading digits are enough, so "12abc" is 12. A minus sign
  // wraps in the unsigned type, so "-1" becomes 4294967295. For a bool "10" is true and "2" is
  // false.
  const struct {
    const char16_t* tag;
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {u"tari", u"10", u"1"},
      {u"tari", u"0", u"0"},
      {u"tari", u"2", u"0"},
      {u"tari", u"", u"0"},
      {u"count", u"300", u"7"},
      {u"count", u"255", u"255"},
      {u"length", u"300", u"300"},
      {u"length", u"abc", u"1000"},
      {u"length", u"12abc", u"12"},
      {u"length", u"-1", u"4294967295"},
      {u"shift", u"-42", u"-42"},
      {u"shift", u"x", u"-3"},
      {u"ratio", u"abc", u"0.2500000000000000"},
      {u"ratio", u"1.5", u"1.5000000000000000"},
      {u"brta", u"", u"def"},
      {u"brta", u"folder", u"folder"},
  };
  for (const auto& c : cases) {
    c_cfg_param* param = p.FindParam(c.tag);
    ASSERT_NE(param, nullptr);
    param->FromString(u"1");  // a non-default value first
    param->FromString(c.text);
    // Only the first three letters of the tag go into the message; the tags used here all have at
    // least four.
    EXPECT_EQ(textOf(param), c.shown) << std::string(c.tag, c.tag + 3);
  }
  // Null text is accepted and leaves the bool false.
  p.t_cfg_param<Tari>::FromString(nullptr);
  EXPECT_FALSE(p.tari());
}

TEST(CfgValue, StringFormIsBoundedAndDoublesExact) {
  Params p;
  p.brta() = u"folder";
  vxchar buf[8] = {u'z', u'z', u'z', u'z', u'z', u'z', u'z', u'z'};
  // The size counts the terminator, so 4 leaves room for three letters. The filler shows that the
  // zero is really written, as otherwise the text would run on into the z's.
  p.FindParam(u"brta")->ToString(buf, 4);
  EXPECT_EQ(u16(buf), u"fol");
  p.ratio() = 1.5;
  EXPECT_EQ(textOf(p.FindParam(u"ratio")), u"1.5000000000000000");
}

TEST(CfgValue, BinaryFormsTakeOnlyTheirSize) {
  Params p;
  c_cfg_param* len = p.FindParam(u"length");
  // The low byte comes first, so 78 56 34 12 is read as 0x12345678.
  const unsigned char four[4] = {0x78, 0x56, 0x34, 0x12};
  len->FromBinary(four, 4);
  EXPECT_EQ(p.length(), 0x12345678u);
  unsigned char out[8] = {};
  EXPECT_EQ(len->ToBinary(out), 4u);
  EXPECT_EQ(out[0], 0x78);
  EXPECT_EQ(out[3], 0x12);
  // A wrong size does not keep the old value: three bytes put length back to its default of 1000.
  len->FromBinary(four, 3);
  EXPECT_EQ(p.length(), 1000u);
  // The byte strings carry their length, because a plain literal would end at the first zero. Each
  // form must come back from ToBinary byte for byte.
  const struct {
    const char16_t* tag;
    std::string bytes;
  } forms[] = {
      {u"ratio", std::string("\0\0\0\0\0\0\xF8\x3F", 8)},  // 1.5
      {u"shift", std::string("\xFD\xFF\xFF\xFF", 4)},      // -3
      {u"tari", std::string("\x01", 1)},
      {u"count", std::string("\xC8", 1)},  // 200
  };
  for (const auto& f : forms) {
    c_cfg_param* param = p.FindParam(f.tag);
    param->FromBinary(f.bytes.data(), static_cast<unsigned>(f.bytes.size()));
    unsigned char back[8] = {};
    ASSERT_EQ(param->ToBinary(back), f.bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), f.bytes.size()), f.bytes);
  }
  EXPECT_EQ(p.ratio(), 1.5);
  EXPECT_EQ(p.shift(), -3);
  EXPECT_EQ(p.count(), 200);
  p.brta() = u"x";
  // A string parameter has no binary form. It writes 0 bytes, and reading from binary resets it to
  // its default.
  EXPECT_EQ(p.FindParam(u"brta")->ToBinary(out), 0u);
  p.FindParam(u"brta")->FromBinary(out, 8);
  EXPECT_EQ(u16(p.brta().c_str()), u"def");
}

// Has the same tag as Tari but the opposite default, to act as the duplicate in the registry test.
struct Other {
  typedef bool value_type;
  static const vxchar* Tag() { return u"tari"; }
  static bool DefaultValue() { return true; }
};

TEST(CfgRegistry, OrderCursorsAndDuplicates) {
  Params p;
  t_cfg_param<Other> twin;
  // The second parameter with a known tag is not taken in; the lookup still finds the one
  // registered first.
  p.RegisterParam(&twin);
  EXPECT_EQ(p.FindParam(u"tari"), static_cast<c_cfg_param*>(static_cast<t_cfg_param<Tari>*>(&p)));
  // The tag must match in full and in case.
  EXPECT_EQ(p.FindParam(u"Tari"), nullptr);
  EXPECT_EQ(p.FindParam(u"tar"), nullptr);

  ASSERT_TRUE(p.StartLoop());
  EXPECT_EQ(u16(p.GetNext()->Tag()), u"brta");
  // The const walk has a cursor of its own. The modifiable walk stopped after "brta", so its next
  // step gives "count" even though the const one has run to the end in between.
  const Params& cp = p;
  u16 order;
  ASSERT_TRUE(cp.StartLoop());
  for (const c_cfg_param* q = cp.GetNext(); q; q = cp.GetNext()) order += u16(q->Tag()) + u" ";
  EXPECT_EQ(order, u"brta count jams length ratio shift tari ");
  EXPECT_EQ(u16(p.GetNext()->Tag()), u"count");  // the modifiable walk is undisturbed

  // An empty registry refuses to start a walk, and asking it for a parameter gives null.
  c_cfg_param_manager_on_set empty;
  EXPECT_FALSE(empty.StartLoop());
  EXPECT_EQ(empty.GetNext(), nullptr);
}

TEST_F(ParamFile, ExampleFileWideAndNarrow) {
  // Neither jams line sets the parameter: "#jams" and "jams " with its blank are different tags.
  // The empty brta is applied and replaces "before" with the default.
  const std::string lines = "tari=1\r\n#jams=1\r\njams = 1\r\nbrta=\r\n";
  // The same lines come once as 16-bit units behind the FF FE mark and once as plain bytes, with
  // equal results.
  for (const std::string& bytes : {"\xFF\xFE" + utf16(lines), lines}) {
    write(bytes);
    Params p;
    p.brta() = u"before";
    ASSERT_EQ(load(p), 1);
    EXPECT_TRUE(p.tari());
    EXPECT_FALSE(p.jams());
    EXPECT_EQ(u16(p.brta().c_str()), u"def");
  }
}

TEST_F(ParamFile, AUtf8MarkBeforeTheFirstTagIsNoPartOfIt) {
  // If the three mark bytes stuck to the first tag, tari would be unknown and stay false while
  // jams on the next line was still read.
  write("\xEF\xBB\xBFtari=1\r\njams=1\r\n");
  Params p;
  ASSERT_EQ(load(p), 1);
  EXPECT_TRUE(p.tari());
  EXPECT_TRUE(p.jams());
}

TEST_F(ParamFile, LinesAfterTheLastLineFeedAndLongLines) {
  // The shift line ends in a bare LF, the others in CR LF, and the last one has no line end.
  write("\xFF\xFE" + utf16("length=5\r\nshift=9\nlength=6\r\ntari=1"));
  Params p;
  ASSERT_EQ(load(p), 1);
  EXPECT_EQ(p.length(), 6u);  // the last of two lines wins
  EXPECT_EQ(p.shift(), 9);
  EXPECT_TRUE(p.tari());  // text after the last LF is applied

  // The tag, the equals sign and 1018 letters make exactly 1023 characters, so the cut falls right
  // before "tari=1". The rest is then read as a line of its own, which is why tari becomes true.
  write("brta=" + std::string(1018, 'x') + "tari=1\n");  // cut after 1023 characters
  Params q;
  ASSERT_EQ(load(q), 1);
  EXPECT_EQ(u16(q.brta().c_str()), u16(1018, u'x'));
  EXPECT_TRUE(q.tari());
}

TEST_F(ParamFile, SaveWritesTagOrderAndReadsBack) {
  Params p;
  p.tari() = true;
  p.length() = 42;
  p.ratio() = 1.5;
  // The line is split at the first equals sign, so a later one belongs to the value.
  p.brta() = u"a=b";
  ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(p), 1);
  // Parameters still at their defaults, such as count and shift, are written too, so the file
  // always lists the whole set in tag order.
  EXPECT_EQ(read(), "\xFF\xFE" + utf16("brta=a=b\r\ncount=7\r\njams=0\r\nlength=42\r\nratio=1.5000000000000000\r\n"
                                       "shift=-3\r\ntari=1\r\n"));
  Params back;
  ASSERT_EQ(load(back), 1);
  EXPECT_TRUE(back.tari());
  EXPECT_EQ(back.length(), 42u);
  EXPECT_EQ(back.ratio(), 1.5);
  EXPECT_EQ(u16(back.brta().c_str()), u"a=b");
}

struct LongTag {
  typedef bool value_type;
  static const vxchar* Tag() {
    // The string is static so that the pointer returned stays valid after the call.
    static const u16 tag(508, u't');
    return tag.c_str();
  }
  static bool DefaultValue() { return true; }
};
// One unit shorter than LongTag, which makes it the longest tag that still gets a line.
struct EdgeTag {
  typedef bool value_type;
  static const vxchar* Tag() {
    static const u16 tag(507, u'e');
    return tag.c_str();
  }
  static bool DefaultValue() { return true; }
};

TEST_F(ParamFile, SaveSkipsTagsOf508Units) {
  c_cfg_param_manager_on_set set;
  t_cfg_param<LongTag> longTag;
  t_cfg_param<EdgeTag> edgeTag;
  set.RegisterParam(&longTag);
  set.RegisterParam(&edgeTag);
  // Leaving out a parameter does not make the save fail; it reports 1 all the same.
  ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(set), 1);
  EXPECT_EQ(read(), "\xFF\xFE" + utf16(std::string(507, 'e') + "=\r\n"));
}

TEST_F(ParamFile, ValueWithALineBreakIsNotSaved) {
  Params p;
  // Written as it is, this value would come back as two lines, and the second would switch tari
  // on. The whole brta line is left out instead, so the reader keeps the default, and the
  // parameters after it are still saved.
  p.brta() = u"x\r\ntari=1";
  p.length() = 42;
  ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(p), 1);
  Params back;
  ASSERT_EQ(load(back), 1);
  EXPECT_FALSE(back.tari());
  EXPECT_EQ(u16(back.brta().c_str()), u"def");
  EXPECT_EQ(back.length(), 42u);
}

TEST_F(ParamFile, InfiniteRealIsSaved) {
  // 1e400 is beyond the range of a double and is read as infinity.
  write("ratio=1e400\n");
  Params p;
  ASSERT_EQ(load(p), 1);
  ASSERT_TRUE(std::isinf(p.ratio()));
  ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(p), 1);
  EXPECT_NE(read().find(utf16("ratio=")), std::string::npos);
  // The tag tari sorts after ratio, so finding its line shows that the save did not stop at the
  // infinite value.
  EXPECT_NE(read().find(utf16("tari=0\r\n")), std::string::npos);
}

TEST_F(ParamFile, MissingFileKeepsValues) {
  Params p;
  // A value other than the default tells the two outcomes apart: a failed load leaves 5 and does
  // not reset to 1000.
  p.length() = 5;
  EXPECT_EQ(c_cfg_param_plain_text_stream(wide((dir.path() / "none.ini").string()).c_str()).LoadFromFile(p), 0);
  EXPECT_EQ(p.length(), 5u);
  // Missing folders are not created, so the save fails.
  EXPECT_EQ(c_cfg_param_plain_text_stream(wide((dir.path() / "no/such/dir.ini").string()).c_str()).SaveIntoFile(p), 0);
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal.
uint64_t bitsOf(double d) {
  uint64_t v;
  std::memcpy(&v, &d, 8);
  return v;
}

// Every finite double written reads back as the same double: the reader
// takes the whole token at once, correctly rounded, and where sixteen
// decimals do not tell a value apart the writer uses a form that does.
TEST(CfgValue, EveryFiniteRealReadsBackAsItself) {
  // Picked from the edges: the largest and smallest magnitudes, both zeros, and values such as 0.1
  // + 0.2 that differ from a shorter decimal only in their last bits.
  std::vector<double> values = {1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, 5e-324, -5e-324, 0.1 + 0.2, 1e-20,
                                -0.0, 0.0, 1.0 / 3, 2.2250738585072009e-308, 9007199254740993.0, 1e22, 1e23,
                                123456789.12345679, 0.25, 1.5, -3.75};
  // The fixed seed gives the same values in every run, so a failure can be repeated.
  std::mt19937_64 rng(16);
  while (values.size() < 4000) {
    const uint64_t bits = rng();
    double d;
    // Random bit patterns spread over all exponents, unlike random numbers from a range.
    // Infinities and NaNs are dropped.
    std::memcpy(&d, &bits, 8);
    if (std::isfinite(d)) values.push_back(d);
  }
  Params p;
  c_cfg_param* ratio = p.FindParam(u"ratio");
  for (double v : values) {
    // With sixteen decimals DBL_MAX takes 309 digits before the point, 327 units with sign and
    // point, so 509 leaves enough room.
    vxchar text[509];
    p.ratio() = v;
    ratio->ToString(text, 509);
    // Overwrites the value in between, so a FromString that changed nothing would be noticed.
    p.ratio() = 0.25;
    ratio->FromString(text);
    EXPECT_EQ(bitsOf(p.ratio()), bitsOf(v)) << v;
  }
  p.ratio() = 1.5;
  EXPECT_EQ(textOf(ratio), u"1.5000000000000000");  // the usual form stays where it suffices
}

TEST_F(ParamFile, LargeRealsSurviveTheFile) {
  // The last value is the smallest a double can hold. Sixteen decimals would print it as zero, so
  // it survives only through the writer's other form.
  for (double v : {1e300, DBL_MAX, -1.2345678901234567e305, 4.9406564584124654e-324}) {
    Params p;
    p.ratio() = v;
    ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(p), 1);
    Params back;
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(bitsOf(back.ratio()), bitsOf(v)) << v;
  }
}

// The reader splits lines at LF only and takes one CR off a line's end, so a
// value holding a CR (even as its last unit) is saved and comes back as it was.
TEST_F(ParamFile, ValueWithALoneCarriageReturnRoundTrips) {
  // The value "a\r" is stored as "a\r\r\n". The reader splits at the LF and removes one CR, which
  // leaves the value's own CR in place.
  for (const u16& value : {u16(u"a\rb"), u16(u"a\r"), u16(u"\r"), u16(u"\r\r")}) {
    Params p;
    p.brta() = value;
    ASSERT_EQ(c_cfg_param_plain_text_stream(path.c_str()).SaveIntoFile(p), 1);
    Params back;
    ASSERT_EQ(load(back), 1);
    EXPECT_EQ(u16(back.brta().c_str()), value);
  }
}

// Each allocation of a save and of a load fails in turn: each call reports
// failure or success honestly, a failed save keeps the old file, and nothing
// escapes.
TEST_F(ParamFile, SaveAndLoadUnderAllocationFailureAreHonest) {
  const std::string old = "\xFF\xFE" + utf16("length=5\r\n");
  Params p;
  p.brta() = u16(200, u'b').c_str();
  p.ratio() = 1e300;
  int result = 0;
  // One stream object serves every run of both sweeps, so a failed call must not leave anything
  // behind in it that spoils the next.
  c_cfg_param_plain_text_stream stream(path.c_str());
  vxtest::AllocSweep([&] { write(old); }, [&] { result = stream.SaveIntoFile(p); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (!result) {
                         EXPECT_EQ(read(), old) << run.n;
                       }
                       // Success has to show on disk as well; a save that reported 1 but left the
                       // old file would be caught here.
                       if (result) {
                         EXPECT_NE(read(), old) << run.n;
                       }
                       EXPECT_FALSE(std::ifstream((dir.path() / "rtlog._ini").string()).good()) << run.n;
                     });
  // The last run has to succeed. Its file is also what the load sweep below reads.
  EXPECT_EQ(result, 1);
  std::unique_ptr<Params> back;
  // The parameters are built in the preparation, so only allocations of the load itself fail.
  // Their values are checked just for runs that report success.
  vxtest::AllocSweep([&] { back.reset(new Params()); }, [&] { result = stream.LoadFromFile(*back); },
                     [&](const vxtest::SweepRun& run) {
                       EXPECT_FALSE(run.threw_bad_alloc) << run.n;
                       if (result) {
                         EXPECT_EQ(u16(back->brta().c_str()), u16(200, u'b'));
                         EXPECT_EQ(back->ratio(), 1e300);
                       }
                       back.reset();
                     });
  EXPECT_EQ(result, 1);
}

}  // namespace
