#include "platform/db/RowSearch.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "platform/db/OrderedRows.h"
#include "platform/db/RowArena.h"
#include "platform/system/Threads.h"

namespace kf::db {
namespace {

// The words, parameters, numbers and signs of a statement; empty when it holds anything else
// (a quote, an operator), which no term of a search has.
QStringList Tokens(const QString& sql) {
  QStringList out;
  const int n = int(sql.size());
  for (int i = 0; i < n;) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const auto wordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
    if (c == u':' || wordChar(c)) {
      int j = i + 1;
      while (j < n && wordChar(sql[j])) ++j;
      if (c == u':' && j == i + 1) return {};
      out << sql.mid(i, j - i);
      i = j;
      continue;
    }
    if (c == u'(' || c == u')' || c == u',' || c == u'*' || c == u'-') {
      out << QString(c);
      ++i;
      continue;
    }
    return {};
  }
  return out;
}

bool Is(const QStringList& t, int i, const char* word) {
  return i < t.size() && t[i].compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool IsParameter(const QStringList& t, int i) { return i < t.size() && t[i].startsWith(u':'); }

const char* NextCharacter(const char* s, const char* end) {
  ++s;
  while (s < end && (quint8(*s) & 0xC0) == 0x80) ++s;
  return s;
}

std::atomic<quint64> answered{0};

char AsciiUpperByte(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

quint64 RowSearch::Answered() { return answered.load(); }

bool RowSearch::UpperLike(const char* text, int length, const char* pattern, int patternLength) {
  const char* s = text;
  const char* const se = text + length;
  const char* p = pattern;
  const char* const pe = p + patternLength;
  // The last % met, and where the text stood when it was: a mismatch tries again one character on.
  const char* starP = nullptr;
  const char* starS = nullptr;
  while (s < se) {
    if (p < pe && *p == '%') {
      while (p < pe && *p == '%') ++p;
      if (p == pe) return true;
      starP = p;
      starS = s;
      continue;
    }
    if (p < pe && *p == '_') {
      ++p;
      s = NextCharacter(s, se);
      continue;
    }
    if (p < pe && *p == AsciiUpperByte(*s)) {
      ++p;
      ++s;
      continue;
    }
    if (!starP) return false;
    p = starP;
    s = starS = NextCharacter(starS, se);
  }
  while (p < pe && *p == '%') ++p;
  return p == pe;
}

std::optional<RowSearch> RowSearch::Compile(const QString& sql, const QString& table, const TableSchema& schema) {
  const QStringList t = Tokens(sql);
  if (!Is(t, 0, "select") || !Is(t, 1, "*") || !Is(t, 2, "from") || t.value(3).compare(table, Qt::CaseInsensitive) != 0 ||
      !Is(t, 4, "where"))
    return std::nullopt;
  RowSearch search;
  const auto field = [&](int i, FieldType type) {
    const int f = i < t.size() ? schema.indexOf(t[i]) : -1;
    return f >= 0 && schema.fields[f].type == type ? f : -1;
  };
  const auto parameter = [&](int i) {
    search.parameters_.push_back(t[i].mid(1));
    return int(search.parameters_.size()) - 1;
  };
  int i = 5;
  while (true) {
    Term term;
    if (Is(t, i, "upper") && Is(t, i + 1, "(") && Is(t, i + 3, ")") && Is(t, i + 4, "like") && IsParameter(t, i + 5)) {
      term.field = field(i + 2, FieldType::Alpha);
      if (term.field < 0) return std::nullopt;
      term.kind = Term::Like;
      term.first = parameter(i + 5);
      i += 6;
    } else {
      if (Is(t, i, "coalesce") && Is(t, i + 1, "(") && Is(t, i + 3, ",")) {
        int at = i + 4;
        const bool negative = Is(t, at, "-");
        if (negative) ++at;
        bool ok = false;
        const qint64 n = t.value(at).toLongLong(&ok);
        if (!ok || !Is(t, at + 1, ")")) return std::nullopt;
        term.nullAs = negative ? -n : n;
        term.field = field(i + 2, FieldType::Number);
        i = at + 2;
      } else {
        term.field = field(i, FieldType::Number);
        i += 1;
      }
      if (term.field < 0 || !Is(t, i, "between") || !IsParameter(t, i + 1) || !Is(t, i + 2, "and") ||
          !IsParameter(t, i + 3))
        return std::nullopt;
      term.kind = Term::Between;
      term.first = parameter(i + 1);
      parameter(i + 3);
      i += 4;
    }
    search.terms_.push_back(term);
    if (i == t.size()) break;
    if (!Is(t, i, "and")) return std::nullopt;
    ++i;
  }
  // The rows come in the order of the key, a whole number in the first field.
  search.keyed_ = schema.keyFieldCount == 1 && schema.fields.value(0).type == FieldType::Number;
  return search;
}

std::vector<std::pair<int, int>> RowSearch::Ranges() const {
  std::vector<std::pair<int, int>> out;
  for (const Term& term : terms_)
    if (term.kind == Term::Between && !term.nullAs) out.emplace_back(term.field, term.first);
  return out;
}

std::shared_ptr<RowStore> RowSearch::Run(const std::shared_ptr<RowStore>& wholeRows, const std::vector<QVariant>& values,
                                         int columns, const std::vector<std::pair<int, bool>>& terms) const {
  const RowStore& whole = *wholeRows;
  if (!keyed_ || values.size() != parameters_.size()) return nullptr;
  // Each term's values as the cells are compared with them; a pattern or a bound null matches no row.
  struct Bound {
    QByteArray pattern;
    qint64 low = 0, high = 0;
  };
  std::vector<Bound> bound(terms_.size());
  bool nothing = false;
  for (size_t k = 0; k < terms_.size(); ++k) {
    const Term& term = terms_[k];
    Bound& b = bound[k];
    const QVariant& a = values[size_t(term.first)];
    if (term.kind == Term::Like) {
      // A value binds as BindValue binds it: a null or an empty text as null.
      if (a.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty())) {
        nothing = true;
      } else if (a.typeId() == QMetaType::QString) {
        b.pattern = a.toString().toUtf8();
      } else {
        return nullptr;
      }
    } else {
      const QVariant& z = values[size_t(term.first) + 1];
      if (a.isNull() || z.isNull() || (a.typeId() == QMetaType::QString && a.toString().isEmpty()) ||
          (z.typeId() == QMetaType::QString && z.toString().isEmpty())) {
        nothing = true;
      } else if (WholeNumber(a) && WholeNumber(z)) {
        b.low = a.toLongLong();
        b.high = z.toLongLong();
      } else {
        return nullptr;
      }
    }
  }
  if (nothing) {
    ++answered;
    return std::make_shared<RowStore>();
  }

  // Each part of the rows on a thread; a cell of a kind that SQL would compare otherwise stops all.
  struct Hit {
    qint64 key;
    const char* row;
    size_t length;
    quint32 at;  // the row's place in the rows as packed
    bool operator<(const Hit& other) const { return key < other.key; }
  };
  const size_t n = size_t(whole.Size());
  // In the order in which they lie in memory: the hits are put in key order after.
  const std::shared_ptr<const std::vector<const char*>> packed = whole.RowsAsPacked();
  const std::vector<const char*>& rowOf = *packed;
  // Every core: each thread waits on its own reads of memory.
  const int workers = n < 20000 ? 1 : WorkerThreads(8);
  std::vector<std::vector<Hit>> hits(static_cast<size_t>(workers));
  std::atomic<bool> refused{false};
  RowStore::InParallel(n, [&](size_t begin, size_t end, int w) {
    std::vector<Hit>& mine = hits[size_t(w)];
    QByteArray number;
    constexpr size_t kAhead = 8;  // the next rows are fetched meanwhile
    for (size_t i = begin; i < end && !refused.load(std::memory_order_relaxed); ++i) {
      if (i + kAhead < end) __builtin_prefetch(rowOf[i + kAhead]);
      const char* row = rowOf[i];
      bool match = true;
      for (size_t k = 0; k < terms_.size() && match; ++k) {
        const Term& term = terms_[k];
        const char* cell = row;
        for (int f = 0; f < term.field; ++f) cell = RowStore::Skip(cell);
        const RawValue v = RowStore::CellRaw(cell);
        if (term.kind == Term::Like) {
          if (v.kind == RawValue::Null) {
            match = false;
          } else if (v.kind == RawValue::Text) {
            match = UpperLike(v.text, v.length, bound[k].pattern);
          } else if (v.kind == RawValue::Integer) {
            number = QByteArray::number(v.integer);
            match = UpperLike(number.constData(), int(number.size()), bound[k].pattern);
          } else {
            refused = true;
          }
        } else {
          qint64 x = 0;
          if (v.kind == RawValue::Integer) {
            x = v.integer;
          } else if (v.kind == RawValue::Null && term.nullAs) {
            x = *term.nullAs;
          } else if (v.kind == RawValue::Null) {
            match = false;
            continue;
          } else {
            refused = true;
            break;
          }
          match = x >= bound[k].low && x <= bound[k].high;
        }
      }
      if (!match) continue;
      const RawValue key = RowStore::CellRaw(row);
      if (key.kind != RawValue::Integer) {
        refused = true;
        break;
      }
      const char* rowEnd = row;
      for (int f = 0; f < columns; ++f) rowEnd = RowStore::Skip(rowEnd);
      mine.push_back({key.integer, row, size_t(rowEnd - row), quint32(i)});
    }
  }, workers);
  if (refused) return nullptr;
  std::vector<Hit> all;
  size_t total = 0;
  for (const auto& h : hits) total += h.size();
  all.reserve(total);
  for (const auto& h : hits) all.insert(all.end(), h.begin(), h.end());
  // The parts come one after the other, each in the order of the rows as packed: already in key
  // order, unless a key changed since the load.
  if (!std::is_sorted(all.begin(), all.end())) std::sort(all.begin(), all.end());
  std::vector<std::pair<const char*, size_t>> rows;
  rows.reserve(all.size());
  for (const Hit& h : all) rows.emplace_back(h.row, h.length);
  std::shared_ptr<RowStore> found = RowStore::CopyOf(rows, wholeRows);
  ++answered;
  // Rows as read are packed by serial. While those found stand in key order by their serials too,
  // the whole rows' order by the terms, the rows not found left out, is theirs: rows that tie are in
  // reading order in both.
  const bool serialsInKeyOrder =
      whole.AsRead() && std::is_sorted(all.begin(), all.end(), [](const Hit& a, const Hit& b) { return a.at < b.at; });
  if (terms.empty() || !serialsInKeyOrder || all.empty()) return found;
  // Not while another thread works on the whole rows: the rows found are then sorted by themselves.
  const std::unique_lock<std::mutex> lock = wholeRows->TryLock();
  if (!lock.owns_lock()) return found;
  if (const std::vector<quint32>* order = wholeRows->KeptOrder(terms)) {
    std::vector<quint32> serialOf(n, std::numeric_limits<quint32>::max());
    for (size_t j = 0; j < all.size(); ++j) serialOf[all[j].at] = quint32(j);
    std::vector<quint32> foundOrder;
    foundOrder.reserve(all.size());
    for (const quint32 s : *order)
      if (serialOf[s] != std::numeric_limits<quint32>::max()) foundOrder.push_back(serialOf[s]);
    if (foundOrder.size() == all.size()) found->KeepOrder(terms, std::move(foundOrder));
  }
  return found;
}

}  // namespace kf::db
