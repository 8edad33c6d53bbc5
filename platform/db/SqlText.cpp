/*
 * Scans SQL text once from left to right into tokens and answers a few narrow questions from them,
 * without parsing the full grammar. Nothing is kept between calls: each function that inspects a
 * statement tokenizes it afresh, and splitting off an order clause first asks the shape analysis
 * whether the statement is simple enough. Functions that cut or rewrite a statement copy from the
 * original string by token position, so its spelling and spacing survive. A form that is not
 * recognised raises no error; it gives unset flags, an empty result or the unchanged text.
 */
#include "platform/db/SqlText.h"

#include <QVector>

#include <vector>

namespace kf::db {
namespace {

struct Token {
  enum Kind { Word, Param, Symbol, Literal } kind;
  QString text;  // a word in lower case; a parameter without its colon
  int depth;     // parenthesis depth
  int at;        // position of the token in the text
};

// The dot joins a qualified name into one word, so "p.Name" is a single token, and so is "1.5";
// numbers are words too.
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.'; }

QVector<Token> Tokenize(const QString& sql) {
  QVector<Token> out;
  int depth = 0;
  const int n = int(sql.size());
  int i = 0;
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
      const QChar close = c == u'[' ? u']' : c;
      int j = i + 1;
      for (; j < n; ++j) {
        if (sql[j] == close) {
          // A doubled quote stays inside the text, so 'it''s' is one token. A bracketed name has
          // no such escape and ends at its first "]".
          if (close != u']' && j + 1 < n && sql[j + 1] == close) {
            ++j;  // doubled quote inside
            continue;
          }
          break;
        }
      }
      // A quoted name remains a Word, so it can stand where a table or column is expected, but its
      // empty text never equals a keyword.
      out.push_back({c == u'\'' ? Token::Literal : Token::Word, QString(), depth, i});
      // Without a closing quote j stops at n, so i becomes n + 1 and the scan ends.
      i = j + 1;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
      while (i < n && sql[i] != u'\n') ++i;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
      i = end < 0 ? n : end + 2;
    } else if (c == u':' && i + 1 < n && IsWordChar(sql[i + 1])) {
      int j = i + 1;
      while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_')) ++j;
      out.push_back({Token::Param, sql.mid(i + 1, j - i - 1), depth, i});
      i = j;
    } else if (IsWordChar(c)) {
      int j = i;
      while (j < n && IsWordChar(sql[j])) ++j;
      out.push_back({Token::Word, sql.mid(i, j - i).toLower(), depth, i});
      i = j;
    } else {
      // Counting up before the push and down after it gives both parentheses the depth of their
      // contents: in "a in (1)" the word "in" has depth 0, while "(", "1" and ")" have depth 1.
      if (c == u'(') ++depth;
      out.push_back({Token::Symbol, QString(c), depth, i});
      if (c == u')') --depth;
      ++i;
    }
  }
  return out;
}

}  // namespace

QStringList SqlParameterNames(const QString& sql) {
  QStringList names;
  // The first spelling wins: ":Id" followed by ":id" gives only "Id".
  for (const Token& t : Tokenize(sql))
    if (t.kind == Token::Param && !names.contains(t.text, Qt::CaseInsensitive)) names << t.text;
  return names;
}

// Works in two passes: the first collects words at every depth for any statement, the second
// judges the outer level of a select.
SqlShape AnalyzeSql(const QString& sql) {
  SqlShape shape;
  const QVector<Token> tokens = Tokenize(sql);
  // Parentheses opened by a function call ("coalesce(", "upper("): a field inside them is an argument,
  // which no index on the field serves. Those after a keyword ("in (", "and (") only group.
  static const QStringList kGrouping = {QStringLiteral("in"),     QStringLiteral("and"),  QStringLiteral("or"),
                                        QStringLiteral("not"),    QStringLiteral("exists"), QStringLiteral("where"),
                                        QStringLiteral("on"),     QStringLiteral("select"), QStringLiteral("from"),
                                        QStringLiteral("between"), QStringLiteral("when"), QStringLiteral("then"),
                                        QStringLiteral("else"),   QStringLiteral("case"), QStringLiteral("like"),
                                        QStringLiteral("is"),     QStringLiteral("values"), QStringLiteral("having")};
  std::vector<bool> callAt;  // per open parenthesis: opened by a function call
  int calls = 0;
  for (int i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Token::Symbol && t.text == QLatin1String("(")) {
      const bool call = i > 0 && tokens[i - 1].kind == Token::Word && !tokens[i - 1].text.isEmpty() &&
                        !kGrouping.contains(tokens[i - 1].text);
      callAt.push_back(call);
      // Counts the open calls, not all open parentheses, so grouping inside a call still counts as
      // an argument. In "coalesce((a), 0)" the stack holds true, then false, and calls stays 1
      // until the last parenthesis.
      calls += call ? 1 : 0;
    } else if (t.kind == Token::Symbol && t.text == QLatin1String(")")) {
      // A stray ")" has no entry to pop, and popping an empty vector is undefined.
      if (!callAt.empty()) {
        calls -= callAt.back() ? 1 : 0;
        callAt.pop_back();
      }
    } else if (t.kind == Token::Word && !t.text.isEmpty()) {
      // Set before the test below, so "where" itself enters lookupWords. A "where" inside a
      // subquery sets it as well.
      if (t.text == QLatin1String("where")) shape.hasWhere = true;
      shape.words << t.text;
      if (shape.hasWhere && calls == 0) shape.lookupWords << t.text;
    }
  }
  if (tokens.isEmpty() || tokens[0].kind != Token::Word || tokens[0].text != QLatin1String("select"))
    return shape;
  shape.isSelect = true;
  bool plain = true;
  int fromAt = -1;
  for (int i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    // Skips subqueries and arguments, so their "from" or "order by" does not count for the outer
    // select.
    if (t.depth != 0) continue;
    // Text added after a semicolon would fall outside the statement, so even a trailing one rules
    // out appending.
    if (t.kind == Token::Symbol && t.text == QLatin1String(";")) plain = false;
    if (t.kind != Token::Word) continue;
    if (t.text == QLatin1String("order") && i + 1 < tokens.size() && tokens[i + 1].text == QLatin1String("by"))
      shape.hasOrderBy = true;
    else if (t.text == QLatin1String("from") && fromAt < 0)
      fromAt = i;
    else if (t.text == QLatin1String("distinct") || t.text == QLatin1String("group") ||
             t.text == QLatin1String("limit") || t.text == QLatin1String("union") ||
             t.text == QLatin1String("intersect") || t.text == QLatin1String("except") ||
             t.text == QLatin1String("join") || t.text == QLatin1String("window"))
      plain = false;
  }
  if (fromAt >= 0 && fromAt + 1 < tokens.size() && tokens[fromAt + 1].kind == Token::Word) {
    // One table: nothing but an optional alias may follow it before "where" or the end.
    int j = fromAt + 2;
    // Any single word is taken as the alias here; the check below then demands "where", "order" or
    // the end. "from persons p where" passes, while "from persons as p" and "from a, b" do not.
    if (j < tokens.size() && tokens[j].kind == Token::Word && tokens[j].text != QLatin1String("where") &&
        tokens[j].text != QLatin1String("order"))
      ++j;
    const bool single = j >= tokens.size() || (tokens[j].kind == Token::Word &&
                                               (tokens[j].text == QLatin1String("where") ||
                                                tokens[j].text == QLatin1String("order")));
    if (single) shape.singleTable = tokens[fromAt + 1].text;  // lower case; table names ignore case
  }
  // A quoted table name has empty text, which leaves singleTable empty and both flags false.
  shape.canAppendOrder = plain && !shape.hasOrderBy && !shape.singleTable.isEmpty();
  shape.plainSingle = plain && !shape.singleTable.isEmpty();
  return shape;
}

std::optional<OrderClause> SplitOrderBy(const QString& sql) {
  const SqlShape shape = AnalyzeSql(sql);
  if (!shape.plainSingle || !shape.hasOrderBy) return std::nullopt;
  const QVector<Token> tokens = Tokenize(sql);
  int orderAt = -1;
  for (int i = 0; i + 1 < tokens.size(); ++i)
    if (tokens[i].depth == 0 && tokens[i].kind == Token::Word && tokens[i].text == QLatin1String("order") &&
        tokens[i + 1].kind == Token::Word && tokens[i + 1].text == QLatin1String("by")) {
      // A second outer "order by" makes the cut ambiguous, so the split is refused.
      if (orderAt >= 0) return std::nullopt;
      orderAt = i;
    }
  if (orderAt < 0) return std::nullopt;
  OrderClause clause;
  // For "select * from persons order by 2 desc, name" the base ends just before "order", its
  // trailing space included, and the terms are number 2 descending and "name" ascending.
  clause.base = sql.left(tokens[orderAt].at);
  // Terms: a result column by number or by name, then an optional direction, separated by commas.
  int i = orderAt + 2;
  for (;;) {
    if (i >= tokens.size() || tokens[i].kind != Token::Word || tokens[i].text.isEmpty()) return std::nullopt;
    OrderTerm term;
    bool isNumber = false;
    const int number = tokens[i].text.toInt(&isNumber);
    if (isNumber) {
      if (number < 1) return std::nullopt;
      term.number = number;
    } else {
      // Refuses qualified names, and also numbers that toInt rejected: "1.5" has a dot, and
      // "99999999999" overflows int but starts with a digit.
      if (tokens[i].text.contains(u'.') || tokens[i].text.at(0).isDigit()) return std::nullopt;
      term.name = tokens[i].text;
    }
    ++i;
    if (i < tokens.size() && tokens[i].kind == Token::Word &&
        (tokens[i].text == QLatin1String("asc") || tokens[i].text == QLatin1String("desc"))) {
      term.descending = tokens[i].text == QLatin1String("desc");
      ++i;
    }
    clause.terms.push_back(term);
    if (i >= tokens.size()) break;
    // Whatever else follows a term, such as "collate" or "nulls", ends the attempt; after a comma
    // another term is required.
    if (tokens[i].kind != Token::Symbol || tokens[i].text != QLatin1String(",")) return std::nullopt;
    ++i;
  }
  return clause;
}

QString FuseUpperLike(const QString& sql) {
  const QVector<Token> t = Tokenize(sql);
  const auto word = [&t](int i, const char* w) {
    return i >= 0 && i < t.size() && t[i].kind == Token::Word && t[i].text == QLatin1String(w);
  };
  const auto symbol = [&t](int i, char16_t c) {
    return i >= 0 && i < t.size() && t[i].kind == Token::Symbol && t[i].text == QChar(c);
  };
  // The "and" of each "between x and y" joins no conditions.
  std::vector<bool> betweenAnd(size_t(t.size()), false);
  // Used as a stack matched by depth: in "a between 1 and 2 and b" the first "and" closes the
  // between and the second stays a real joiner.
  std::vector<int> open;  // depths of the betweens still waiting for their "and"
  for (int i = 0; i < t.size(); ++i) {
    if (word(i, "between")) open.push_back(t[i].depth);
    if (word(i, "and") && !open.empty() && open.back() == t[i].depth) {
      betweenAnd[size_t(i)] = true;
      open.pop_back();
    }
  }
  QString out;
  int copied = 0;
  // The pattern spans six tokens: upper, "(", the field, ")", like and the parameter.
  for (int i = 0; i + 5 < t.size(); ++i) {
    if (!word(i, "upper") || !symbol(i + 1, u'(') || t[i + 2].kind != Token::Word || t[i + 2].text.isEmpty() ||
        !(t[i + 2].text[0].isLetter() || t[i + 2].text[0] == u'_') || !symbol(i + 3, u')') || !word(i + 4, "like") ||
        t[i + 5].kind != Token::Param)
      continue;
    // Only where nothing binds tighter than "and" and "or" on either side.
    const bool before = word(i - 1, "where") || (word(i - 1, "and") && !betweenAnd[size_t(i - 1)]) ||
                        word(i - 1, "or") || symbol(i - 1, u'(');
    const int next = i + 6;
    // An "escape" or other operator after the parameter would change what the term means, so such
    // a term is left alone, as is one preceded by "not".
    const bool after = next == t.size() || word(next, "and") || word(next, "or") || word(next, "order") ||
                       word(next, "group") || word(next, "limit") || symbol(next, u')');
    if (!before || !after) continue;
    // The parameter's position is that of its colon, hence the extra 1. In "where upper(Name) like
    // :p" the colon is at 23, so end is 25.
    const int end = t[i + 5].at + 1 + int(t[i + 5].text.size());
    out += QStringView(sql).mid(copied, t[i].at - copied);
    out += QStringLiteral("kf_upper_like(") + sql.mid(t[i + 2].at, int(t[i + 2].text.size())) + QStringLiteral(", :") +
           t[i + 5].text + u')';
    copied = end;
    // Together with the loop's own increment this resumes at the token after the parameter.
    i += 5;
  }
  // A replaced term always ends past position 0, so zero means that nothing matched.
  if (copied == 0) return sql;
  out += QStringView(sql).mid(copied);
  return out;
}

QString QuoteIdentifier(const QString& name) {
  QString q = name;
  // Doubling must come before the outer quotes are added, or they would be doubled too: a"b
  // becomes "a""b".
  q.replace(u'"', QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

QString RowIdsWhere(const std::vector<qint64>& rowIds) {
  // Ids 3 and 7 give "where rowid in (3,7)". With no ids the list is "()", which SQLite accepts
  // although standard SQL does not.
  QString clause = QStringLiteral("where rowid in (");
  for (size_t i = 0; i < rowIds.size(); ++i) {
    if (i > 0) clause += u',';
    clause += QString::number(rowIds[i]);
  }
  return clause + u')';
}

}  // namespace kf::db
