// Configuration parameters: typed values with a text tag, a text form and a
// binary form (t_cfg_param), the registry that finds them by tag and walks
// them in tag order, and the tag=value text file that loads and saves a set.
// Foundation layer.
#pragma once
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/text/wide_string.h"

class c_cfg_param {
 public:
  virtual ~c_cfg_param() = default;
  virtual const vxchar* Tag() const = 0;
  // Room for n units, the terminator included.
  virtual void ToString(vxchar* buffer, unsigned n) const = 0;
  // An unacceptable text sets the kind's default.
  virtual void FromString(const vxchar* text) = 0;
  // out has room for 8 bytes; returns the bytes written.
  virtual unsigned ToBinary(void* out) const = 0;
  virtual void FromBinary(const void* data, unsigned n) = 0;
};

// Text forms; bounded by n units, the terminator included.
void ValueToString(bool value, vxchar* buffer, unsigned n);
void ValueToString(unsigned char value, vxchar* buffer, unsigned n);
void ValueToString(vxulong value, vxchar* buffer, unsigned n);
void ValueToString(vxlong value, vxchar* buffer, unsigned n);
void ValueToString(double value, vxchar* buffer, unsigned n);
void ValueToString(const vx_wstring& value, vxchar* buffer, unsigned n);
void ValueFromString(bool& value, const vxchar* text, bool def);
void ValueFromString(unsigned char& value, const vxchar* text, unsigned char def);
void ValueFromString(vxulong& value, const vxchar* text, vxulong def);
void ValueFromString(vxlong& value, const vxchar* text, vxlong def);
void ValueFromString(double& value, const vxchar* text, double def);
void ValueFromString(vx_wstring& value, const vxchar* text, const vx_wstring& def);

// Binary forms: the value's little-endian bytes (1, 4 or 8 of them).
unsigned ValueToBinary(const bool& value, void* out);
unsigned ValueToBinary(const unsigned char& value, void* out);
unsigned ValueToBinary(const vxulong& value, void* out);
unsigned ValueToBinary(const vxlong& value, void* out);
unsigned ValueToBinary(const double& value, void* out);
void ValueFromBinary(bool& value, const void* data, unsigned n, const bool& def);
void ValueFromBinary(unsigned char& value, const void* data, unsigned n, const unsigned char& def);
void ValueFromBinary(vxulong& value, const void* data, unsigned n, const vxulong& def);
void ValueFromBinary(vxlong& value, const void* data, unsigned n, const vxlong& def);
void ValueFromBinary(double& value, const void* data, unsigned n, const double& def);
// Text parameters have no stored binary form: a handle is not a value, so
// the form is refused (no bytes; reading one sets the default).
unsigned ValueToBinary(const vx_wstring& value, void* out);
void ValueFromBinary(vx_wstring& value, const void* data, unsigned n, const vx_wstring& def);

// One parameter of kind T; T supplies value_type, Tag() and DefaultValue().
template <class T>
class t_cfg_param : public c_cfg_param {
 public:
  typedef typename T::value_type value_type;
  t_cfg_param() : m_value(T::DefaultValue()) {}
  const vxchar* Tag() const override { return T::Tag(); }
  void ToString(vxchar* buffer, unsigned n) const override { ValueToString(m_value, buffer, n); }
  void FromString(const vxchar* text) override { ValueFromString(m_value, text, T::DefaultValue()); }
  unsigned ToBinary(void* out) const override { return ValueToBinary(m_value, out); }
  void FromBinary(const void* data, unsigned n) override { ValueFromBinary(m_value, data, n, T::DefaultValue()); }
  value_type m_value;
};

class c_cfg_param_manager {
 public:
  virtual ~c_cfg_param_manager() = default;
  virtual void RegisterParam(c_cfg_param* param) = 0;
  virtual c_cfg_param* FindParam(const vxchar* tag) = 0;
  virtual const c_cfg_param* FindParam(const vxchar* tag) const = 0;
  virtual bool StartLoop() = 0;
  virtual bool StartLoop() const = 0;
  virtual c_cfg_param* GetNext() = 0;
  virtual const c_cfg_param* GetNext() const = 0;
};

struct c_cfg_param_ptr_less {
  bool operator()(const c_cfg_param* a, const c_cfg_param* b) const;
};

// The probe FindParam searches with: a tag and nothing else.
class c_cfg_param_to_find : public c_cfg_param {
 public:
  explicit c_cfg_param_to_find(const vxchar* tag) : m_tag(tag) {}
  const vxchar* Tag() const override { return m_tag; }
  void ToString(vxchar*, unsigned) const override {}
  void FromString(const vxchar*) override {}
  unsigned ToBinary(void*) const override { return 0; }
  void FromBinary(const void*, unsigned) override {}

 private:
  const vxchar* m_tag;
};

// The registry: parameters are sub-objects of the deriving set, not owned.
// The modifiable and the constant walk keep separate cursors.
class c_cfg_param_manager_on_set : public c_cfg_param_manager {
 public:
  c_cfg_param_manager_on_set();
  ~c_cfg_param_manager_on_set() override;
  void RegisterParam(c_cfg_param* param) override;
  c_cfg_param* FindParam(const vxchar* tag) override;
  const c_cfg_param* FindParam(const vxchar* tag) const override;
  bool StartLoop() override;
  bool StartLoop() const override;
  c_cfg_param* GetNext() override;
  const c_cfg_param* GetNext() const override;

 private:
  typedef vx_set<c_cfg_param*, c_cfg_param_ptr_less> Set;
  Set m_params;
  Set::iterator m_cursor;
  mutable Set::const_iterator m_constCursor;
};

// Loads and saves a parameter set as "tag=value" lines.
class c_cfg_param_plain_text_stream {
 public:
  explicit c_cfg_param_plain_text_stream(const vxchar* path) : m_path(path ? path : u"") {}
  // Both report running out of memory as their failure (0).
  int SaveIntoFile(const c_cfg_param_manager& params);
  int LoadFromFile(c_cfg_param_manager& params);
  vx_wstring m_path;

 private:
  int Save(const c_cfg_param_manager& params);
  int Load(c_cfg_param_manager& params);
};
