// The program's texts come in French and English: one helper picks the text of the language and fills
// its %1, %2, ... placeholders in one pass (an argument holding "%2" is never filled again).
#pragma once
#include <QString>
#include <QStringList>

#include <type_traits>

namespace kf {

namespace texts_detail {
inline QString AsText(const QString& s) { return s; }
inline QString AsText(const char* s) { return QString::fromUtf8(s); }
inline QString AsText(QChar c) { return QString(c); }
template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
QString AsText(N n) {
  return QString::number(n);
}
// Fills %1 to %9 by number in one pass; an argument the text does not use is left out (a language's
// text may name fewer values than the other's), and a placeholder without argument stays as written.
QString Fill(const QString& text, const QStringList& args);
}  // namespace texts_detail

// The French or the English text, by `french`, with the arguments in its placeholders.
template <class... Args>
QString TrIn(bool french, const char* fr, const char* en, const Args&... args) {
  const QString text = QString::fromUtf8(french ? fr : en);
  if constexpr (sizeof...(Args) == 0)
    return text;
  else
    return texts_detail::Fill(text, {texts_detail::AsText(args)...});
}

template <class... Args>
QString TrIn(bool french, const QString& fr, const QString& en, const Args&... args) {
  if constexpr (sizeof...(Args) == 0)
    return french ? fr : en;
  else
    return texts_detail::Fill(french ? fr : en, {texts_detail::AsText(args)...});
}

}  // namespace kf
