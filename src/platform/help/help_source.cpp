// The help compiler's language (described in help_source.h).
#include "platform/help/help_source.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/text/cp866.h"

namespace {

// A reference whose target may be a topic further down the source, so it is settled only in
// Resolve. Its place is kept as indices, since pointers into the topic, paragraph and reference
// vectors would dangle when those grow.
struct TPendingRef {
  std::size_t topic = 0, paragraph = 0, ref = 0;
  std::string target;
  int line = 0;
};

// One pass over the lines fills topics_ and queues the references, then Resolve fills in their
// targets. It writes straight into the caller's vector and error object, which must outlive it. An
// object serves one Run, which clears topics_ but neither the maps nor the pending references.
class TCompiler {
 public:
  TCompiler(std::vector<THelpTopic>& topics, THelpCompileError& error) : topics_(topics), error_(error) {}

  bool Run(std::string_view src) {
    topics_.clear();
    int line_no = 0;
    std::size_t pos = 0;
    while (pos < src.size()) {
      std::size_t end = src.find('\n', pos);
      if (end == std::string_view::npos) end = src.size();
      std::string_view line = src.substr(pos, end - pos);
      // For a last line without a line feed this lands at size + 1, which ends the loop just as
      // well.
      pos = end + 1;
      ++line_no;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!Line(line, line_no)) return false;
    }
    EndTopic();
    if (topics_.empty()) return Fail(0, "the source has no topic");
    return Resolve();
  }

 private:
  // Between: no paragraph yet in this topic, so blank lines are ignored. Wrapped and Kept: the
  // last paragraph still takes lines of its kind. Blank: a blank run after text, remembered but
  // not yet written.
  enum class TState { Between, Wrapped, Kept, Blank };

  // Gives false so that a caller can return it directly; as callers stop there, the first error is
  // the one reported.
  bool Fail(int line, std::string message) {
    error_ = {line, std::move(message)};
    return false;
  }

  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }

  // UTF-8 to CP866 with every character checked.
  bool Convert(std::string_view utf8, int line, std::string& out) {
    std::size_t i = 0;
    while (i < utf8.size()) {
      // Only DecodeUtf8 moves i on, by the bytes of the character it read.
      const char32_t c = cp866::DecodeUtf8(utf8, i);
      if (c == '\t') return Fail(line, "a tab character; use spaces");
      if (c < 32 || c == 127) return Fail(line, "a control character");
      const int b = cp866::FromUnicode(c);
      // Byte 10 would split a kept line; byte 0 shows as nothing.
      if (b <= 0 || b == 10) {
        std::string shown;
        cp866::AppendUtf8(shown, c);
        char code[16];
        auto [p, ec] = std::to_chars(code, code + sizeof code, static_cast<unsigned>(c), 16);
        (void)ec;
        return Fail(line,
                    "character \"" + shown + "\" (U+" + std::string(code, p) + ") is not in code page 866");
      }
      out += static_cast<char>(b);
    }
    return true;
  }

  bool Line(std::string_view line, int line_no) {
    // Tested before blank lines and without touching state_, so a comment between two wrapped
    // lines does not split their paragraph.
    if (!line.empty() && line.front() == ';') return true;
    if (line.starts_with(".topic")) return Topic(line.substr(6), line_no);
    if (Trim(line).empty()) {
      if (state_ == TState::Wrapped || state_ == TState::Kept) state_ = TState::Blank;
      return true;
    }
    if (topics_.empty() || !open_) return Fail(line_no, "text outside a topic");
    THelpTopic& t = topics_.back();
    const bool kept = line.front() == ' ';
    // The blank run is written only now that text follows it, as a single empty kept paragraph. A
    // run before the next .topic or the end of the source never gets here.
    if (state_ == TState::Blank) t.Paragraphs.push_back({false, "", {}});
    if (kept) {
      while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
      if (state_ == TState::Kept) {
        t.Paragraphs.back().Text += '\n';
      } else {
        t.Paragraphs.push_back({false, "", {}});
      }
      state_ = TState::Kept;
    } else {
      line = Trim(line);
      // Source lines join with one blank, so "one" and "two" become "one two"; kept lines join
      // with a line feed instead. A change of kind starts a new paragraph even without a blank
      // line between.
      if (state_ == TState::Wrapped) {
        t.Paragraphs.back().Text += ' ';
      } else {
        t.Paragraphs.push_back({true, "", {}});
      }
      state_ = TState::Wrapped;
    }
    return Markup(line, line_no);
  }

  // Appends a source line with its references to the last paragraph.
  bool Markup(std::string_view line, int line_no) {
    THelpParagraph& p = topics_.back().Paragraphs.back();
    std::string plain;  // UTF-8 run waiting for conversion
    // Bytes are gathered first because a UTF-8 character may span several of them and cannot be
    // converted one byte at a time. The run is converted at a { or at the line's end.
    auto flush = [&]() {
      const bool ok = Convert(plain, line_no, p.Text);
      plain.clear();
      return ok;
    };
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '\\') {
        if (i + 1 >= line.size() || (line[i + 1] != '{' && line[i + 1] != '}' && line[i + 1] != '\\'))
          return Fail(line_no, "a backslash before anything but { } or \\");
        plain += line[i + 1];
        i += 2;
        continue;
      }
      if (c == '}') return Fail(line_no, "a } without its {");
      if (c != '{') {
        plain += c;
        ++i;
        continue;
      }
      // The text before the reference must be in p.Text already, because offsets count CP866 bytes
      // there. In "См. {окно:5}" the run gives 4 bytes, so the reference gets offset 4 and length
      // 4, though its UTF-8 form is longer.
      if (!flush()) return false;
      const std::size_t close = line.find('}', i);
      if (close == std::string_view::npos) return Fail(line_no, "a reference not closed on its line");
      std::string_view inner = line.substr(i + 1, close - i - 1);
      if (inner.find('{') != std::string_view::npos) return Fail(line_no, "a { inside a reference");
      // The last colon separates the target, so the shown text may hold colons itself: {Note:
      // keys:12} shows "Note: keys" and leads to 12. Topic names cannot contain one.
      const std::size_t colon = inner.rfind(':');
      if (colon == std::string_view::npos) return Fail(line_no, "a reference without :target");
      std::string_view shown = Trim(inner.substr(0, colon));
      std::string_view target = Trim(inner.substr(colon + 1));
      if (shown.empty() || target.empty()) return Fail(line_no, "a reference without text or target");
      const std::size_t start = p.Text.size();
      if (!Convert(shown, line_no, p.Text)) return false;
      // Checked before the casts below, which would otherwise cut offset or length to 16 bits.
      if (p.Text.size() > 0xFFFF) return Fail(line_no, "a paragraph longer than 65535 bytes");
      p.Refs.push_back(
          {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(p.Text.size() - start), 0});
      pending_.push_back({topics_.size() - 1, topics_.back().Paragraphs.size() - 1, p.Refs.size() - 1,
                          std::string(target), line_no});
      i = close + 1;
    }
    if (!flush()) return false;
    if (p.Text.size() > 0xFFFF) return Fail(line_no, "a paragraph longer than 65535 bytes");
    return true;
  }

  // The whole text must be decimal digits: "12a" stops early, an empty text or "-1" fails to
  // parse, and 65536 is too large. All of these give nullopt.
  static std::optional<std::uint16_t> Number(std::string_view s) {
    unsigned v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(v);
  }

  bool Topic(std::string_view rest, int line_no) {
    EndTopic();
    if (rest.empty() || rest.front() != ' ') return Fail(line_no, "expected .topic <context> <name> <title>");
    rest = Trim(rest);
    const std::size_t sp1 = rest.find(' ');
    // Without a blank sp1 is npos and substr takes all that is left; name and title are then empty
    // and refused below. ".topic 100 book-window Окно книги" splits into 100, book-window and a
    // title that keeps its inner blank.
    const std::string_view num = rest.substr(0, sp1);
    rest = sp1 == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp1));
    const std::size_t sp2 = rest.find(' ');
    const std::string_view name = rest.substr(0, sp2);
    const std::string_view title =
        sp2 == std::string_view::npos ? std::string_view{} : Trim(rest.substr(sp2));
    const std::optional<std::uint16_t> context = Number(num);
    if (!context) return Fail(line_no, "the context must be a number from 0 to 65535");
    // Names that read as context numbers are refused because Resolve tries a target as a number
    // first and would never look such a name up.
    if (name.empty() || Number(name)) return Fail(line_no, "a topic needs a name that is not a number");
    for (char ch : name)
      if (static_cast<unsigned char>(ch) > 127 || ch == '{' || ch == '}' || ch == ':')
        return Fail(line_no, "a topic name is ASCII without { } or :");
    if (title.empty()) return Fail(line_no, "a topic needs a title");
    if (by_context_.contains(*context))
      return Fail(line_no, "a second topic for context " + std::string(num));
    if (by_name_.contains(std::string(name)))
      return Fail(line_no, "a second topic named " + std::string(name));
    THelpTopic t;
    t.Context = *context;
    if (!Convert(title, line_no, t.Title)) return false;
    // The file format stores the title's length in one byte, counted after conversion to CP866.
    if (t.Title.size() > 255) return Fail(line_no, "a title longer than 255 bytes");
    by_context_[*context] = true;
    by_name_[std::string(name)] = *context;
    topics_.push_back(std::move(t));
    open_ = true;
    state_ = TState::Between;
    return true;
  }

  // A blank run at the end of a topic leaves nothing behind.
  void EndTopic() { state_ = TState::Between; }

  // Runs after the last line, when both maps are complete, so references may point forwards as
  // well as back. An error carries the line of the reference, not the last line read.
  bool Resolve() {
    for (const TPendingRef& r : pending_) {
      std::optional<std::uint16_t> target = Number(r.target);
      if (target) {
        if (!by_context_.contains(*target))
          return Fail(r.line, "a reference to context " + r.target + ", which has no topic");
      } else {
        auto it = by_name_.find(r.target);
        if (it == by_name_.end()) return Fail(r.line, "a reference to an unknown topic " + r.target);
        target = it->second;
      }
      topics_[r.topic].Paragraphs[r.paragraph].Refs[r.ref].Target = *target;
    }
    for (const THelpTopic& t : topics_)
      if (t.Paragraphs.size() > 0xFFFF) return Fail(0, "a topic with more than 65535 paragraphs");
    if (topics_.size() > kMaxTopics) return Fail(0, "too many topics");
    return true;
  }

  std::vector<THelpTopic>& topics_;
  THelpCompileError& error_;
  std::vector<TPendingRef> pending_;
  std::map<std::uint16_t, bool> by_context_;
  std::map<std::string, std::uint16_t> by_name_;
  TState state_ = TState::Between;
  bool open_ = false;
};

}  // namespace

bool CompileHelpSource(std::string_view utf8, std::vector<THelpTopic>& topics, THelpCompileError& error) {
  TCompiler c(topics, error);
  if (c.Run(utf8)) return true;
  // Run may have stopped halfway with some topics already stored; the caller gets none of them.
  topics.clear();
  return false;
}
