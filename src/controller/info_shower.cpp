#include "controller/info_shower.h"

#include "foundation/storage/bin_stream_containers.h"

void CInfoShower::SetData(const vx_vector<NewsRecord>& records) {
  news.insert(news.end(), records.begin(), records.end());
}

CInfoShower* GetInfoShower() {
  static CInfoShower* shower = new CInfoShower();
  return shower;
}

namespace VxIo {

int ToBinStream(CBinStream& s, const NewsRecord& v) {
  s << int(v.id) << v.time;
  ToBinStream<VXString>(s, v.caption);
  ToBinStream<VXString>(s, v.text);
  ToBinStream<VXString>(s, v.link);
  return c_bin_stream_arr<unsigned char, kPlain>::vec_to(s, v.bytes);
}

int FromBinStream(CBinStream& s, NewsRecord& v) {
  NewsRecord read;
  int id = 0;
  s >> id >> read.time;
  if (!s.IsValid()) return 0;
  read.id = id;
  if (!FromBinStream<VXString>(s, read.caption) || !FromBinStream<VXString>(s, read.text) ||
      !FromBinStream<VXString>(s, read.link))
    return 0;
  if (!c_bin_stream_arr<unsigned char, kPlain>::vec_from(s, read.bytes)) return 0;
  v = std::move(read);
  return 1;
}

int ReadNewsArray(CBinStream& s, vx_vector<NewsRecord>& out) {
  unsigned count = 0;
  if (!(s >> count).IsValid()) return 0;
  for (unsigned i = 0; i < count; ++i) {
    NewsRecord record;
    if (!FromBinStream(s, record)) return 0;
    out.push_back(std::move(record));
  }
  return 1;
}

int WriteNewsArray(CBinStream& s, const vx_vector<NewsRecord>& records) {
  s << static_cast<unsigned>(records.size());
  for (const NewsRecord& r : records) ToBinStream(s, r);
  return s.IsValid();
}

}  // namespace VxIo
