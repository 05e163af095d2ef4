#include "tessolo/evaluator.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "number_reader.h"
#include "tessolo/failures.h"
#include "tessolo/number_text.h"
#include "x87.h"

namespace tessolo {

// The operations work on views of the caller's text: a part of a text is
// never changed, so a view serves as the copy that each step owns.
namespace {

[[noreturn]] void Malformed(const char* message) { throw EExpressionIncorrecte(message); }

bool IsLow(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimView(std::string_view t) noexcept {
  while (!t.empty() && IsLow(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsLow(t.back())) t.remove_suffix(1);
  return t;
}

bool OuterParenthesesMatchView(std::string_view t) noexcept {
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '(') {
      ++depth;
    } else if (t[i] == ')') {
      --depth;
    }
    if (depth == 0) return i + 1 == t.size();
  }
  return false;
}

// The split position, from 1. Scanning from the right, only a strictly
// higher priority replaces the position found, so once a "+" or "-" is
// found the rest of the scan only counts parentheses.
std::size_t FindSplitOperatorView(std::string_view t) {
  int depth = 0;
  int bestPriority = 0;
  std::size_t found = 0;
  std::size_t i = t.size();
  for (; i >= 1 && bestPriority < 2; --i) {
    const char c = t[i - 1];
    const int priority = OperatorPriority(c);
    if (depth == 0 && priority > bestPriority) {
      found = i;
      bestPriority = priority;
    } else if (c == '(') {
      --depth;
    } else if (c == ')') {
      ++depth;
    }
  }
  const std::string_view rest = t.substr(0, i);
  depth += static_cast<int>(std::count(rest.begin(), rest.end(), ')') -
                            std::count(rest.begin(), rest.end(), '('));
  if (depth != 0) Malformed(message::kParentheses);
  if (found == 1 && (t[0] == '*' || t[0] == '/')) found = 0;
  if (found == 0) Malformed(message::kExpressionIncorrecte);
  return found;
}

// Rounds a literal's extended value to double: a finite value beyond the
// double range is an overflow, an infinite one stays infinite, and a tiny
// one becomes subnormal or zero without a fault.
double LiteralToDouble(long double value) {
  double result;
  x87::CheckFaults(x87::RoundToDouble(value, result));
  return result;
}

double EvaluateView(std::string_view t, const TVariables& variables) {
  t = TrimView(t);
  while (t.size() >= 2 && t.front() == '(' && t.back() == ')' && OuterParenthesesMatchView(t)) {
    t = TrimView(t.substr(1, t.size() - 2));
  }
  if (t.empty()) Malformed(message::kExpressionIncorrecte);
  if (const std::optional<long double> literal = detail::ReadNumber(t)) {
    return LiteralToDouble(*literal);
  }
  if (t.size() == 1) return VariableValue(t[0], variables);

  const std::size_t p = FindSplitOperatorView(t);
  if (p == 1) return ApplySign(t[0], EvaluateView(t.substr(1), variables));
  const double left = EvaluateView(t.substr(0, p - 1), variables);
  const double right = EvaluateView(t.substr(p), variables);
  return ApplyOperator(t[p - 1], left, right);
}

}  // namespace

ExpressionText Trim(const ExpressionText& text) noexcept {
  return ExpressionText(TrimView(text.View()));
}

int OperatorPriority(char c) noexcept {
  switch (c) {
    case '+':
    case '-': return 2;
    case '*':
    case '/': return 1;
    default: return 0;
  }
}

bool OuterParenthesesMatch(const ExpressionText& text) noexcept {
  return OuterParenthesesMatchView(text.View());
}

std::size_t FindSplitOperator(const ExpressionText& text) {
  return FindSplitOperatorView(text.View());
}

double ApplyOperator(char op, double left, double right) {
  x87::Operation operation;
  switch (op) {
    case '+': operation = x87::Operation::kAdd; break;
    case '-': operation = x87::Operation::kSubtract; break;
    case '*': operation = x87::Operation::kMultiply; break;
    case '/': operation = x87::Operation::kDivide; break;
    default: throw std::invalid_argument("ApplyOperator: not an operator");
  }
  double result;
  x87::CheckFaults(x87::ToDouble(operation, left, right, result));
  return result;
}

double ApplySign(char sign, double x) noexcept { return sign == '-' ? -x : x; }

double VariableValue(char c, const TVariables& variables) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') Malformed(message::kExpressionIncorrecte);
  return variables[c];
}

double Evaluate(const ExpressionText& text, const TVariables& variables) {
  return EvaluateView(text.View(), variables);
}

}  // namespace tessolo
