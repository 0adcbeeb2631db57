// The measured reference for the SQL highlighting benchmark: KSyntaxHighlighting (KDE's highlighter
// library, Qt 5) highlights a file line by line, keeping each line's formats as an editor would, and
// prints its figures as "key=value" lines for bench_HighlightSql_bench, which starts it as a child
// process on the same text. Like the benchmark's own side it loads its definition whole before its
// timer and counts comment and string characters after it, so the timer holds the highlighting
// alone. Built apart from the program (never linked with our Qt 6 code) and only when the library
// is installed.
#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QVector>

#include <chrono>
#include <map>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ResidentMemory.h"

namespace {

struct Span {
  int offset;
  int length;
  quint16 format;
};

class Highlighter : public KSyntaxHighlighting::AbstractHighlighter {
public:
  KSyntaxHighlighting::State Line(QStringView text, const KSyntaxHighlighting::State& state, std::vector<Span>& spans) {
    mSpans = &spans;
    return highlightLine(text, state);
  }

protected:
  // Keeps each line's formats, as the benchmark's own side keeps each line's runs; nothing else.
  void applyFormat(int offset, int length, const KSyntaxHighlighting::Format& format) override {
    mSpans->push_back({offset, length, format.id()});
  }

private:
  std::vector<Span>* mSpans = nullptr;
};

// The text style of every format the definition and the ones it includes can give.
std::map<quint16, KSyntaxHighlighting::Theme::TextStyle> StylesOf(const KSyntaxHighlighting::Definition& definition) {
  std::map<quint16, KSyntaxHighlighting::Theme::TextStyle> styles;
  auto add = [&](const KSyntaxHighlighting::Definition& d) {
    for (const auto& format : d.formats()) styles[format.id()] = format.textStyle();
  };
  add(definition);
  for (const auto& included : definition.includedDefinitions()) add(included);
  return styles;
}

// Characters other than blanks in comments and in strings, counted after the timer as the
// benchmark's own side counts them: an escaped quote ('') counts as string.
void CountStyled(const QVector<QString>& lines, const std::vector<std::vector<Span>>& formats,
                 const std::map<quint16, KSyntaxHighlighting::Theme::TextStyle>& styles, long& comment, long& string) {
  using KSyntaxHighlighting::Theme;
  for (int i = 0; i < lines.size(); ++i) {
    for (const Span& span : formats[static_cast<size_t>(i)]) {
      const auto found = styles.find(span.format);
      if (found == styles.end()) continue;
      const auto style = found->second;
      long* count = style == Theme::Comment ? &comment
                    : (style == Theme::String || style == Theme::SpecialChar || style == Theme::Char ||
                       style == Theme::SpecialString)
                        ? &string
                        : nullptr;
      if (!count) continue;
      for (const QChar c : QStringView(lines[i]).mid(span.offset, span.length))
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') ++*count;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s file.sql\n", argv[0]);
    return 2;
  }
  const long baseline = ResidentKiB();
  const auto t0 = std::chrono::steady_clock::now();
  KSyntaxHighlighting::Repository repository;
  const auto definition = repository.definitionForName(QStringLiteral("SQL"));
  if (!definition.isValid()) {
    std::fprintf(stderr, "no SQL definition\n");
    return 3;
  }
  // The definition loads lazily: it is loaded whole here, with the ones it includes, before the
  // timer, as the benchmark's own side loads its definition before its timer.
  const auto styles = StylesOf(definition);
  Highlighter highlighter;
  highlighter.setDefinition(definition);
  highlighter.setTheme(repository.defaultTheme());
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 4;
  // The document: one QString per line, as an editor keeps it.
  QVector<QString> lines;
  {
    const QString text = QString::fromUtf8(file.readAll());
    for (const auto& part : QStringView(text).split(u'\n')) lines.push_back(part.toString());
  }
  const auto t1 = std::chrono::steady_clock::now();
  const long faults0 = MinorFaults();
  const double cpu0 = ProcessorSeconds();
  std::vector<std::vector<Span>> formats(static_cast<size_t>(lines.size()));
  KSyntaxHighlighting::State state;
  for (int i = 0; i < lines.size(); ++i) state = highlighter.Line(lines[i], state, formats[static_cast<size_t>(i)]);
  const auto t2 = std::chrono::steady_clock::now();
  const long faults = MinorFaults() - faults0;
  const double cpu = ProcessorSeconds() - cpu0;
  const double open = std::chrono::duration<double>(t1 - t0).count();
  const double seconds = std::chrono::duration<double>(t2 - t1).count();
  std::printf("lines=%lld\nopen_s=%.6f\nhighlight_s=%.6f\nlines_per_s=%.1f\n", static_cast<long long>(lines.size()),
              open, seconds, lines.size() / seconds);
  std::printf("highlight_cpu_s=%.6f\nhighlight_faults=%ld\n", cpu, faults);
  const long peak = PeakKiB();
  long comment = 0, string = 0;
  CountStyled(lines, formats, styles, comment, string);
  std::printf("baseline_kib=%ld\npeak_kib=%ld\ncomment_chars=%ld\nstring_chars=%ld\n", baseline, peak, comment,
              string);
  return 0;
}
