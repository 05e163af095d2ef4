// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/evaluator.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "number_reader_view.h"
#include "tessolo/failures.h"
#include "x87.h"

namespace tessolo {

// The operations work on views of the caller's text: a part of a text is
// never changed, so a view serves as the copy that each step owns.
namespace {

[[noreturn]] void Malformed(const char* message) { throw EExpressionIncorrecte(message); }

bool IsLow(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimView(std::string_view text) noexcept {
  while (!text.empty() && IsLow(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsLow(text.back())) text.remove_suffix(1);
  return text;
}

bool OuterParenthesesMatchView(std::string_view text) noexcept {
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')') {
      --depth;
    }
    if (depth == 0) return i + 1 == text.size();
  }
  return false;
}

// The priority of "+" and "-", which no character exceeds.
constexpr int kHighestPriority = 2;

// The split position, from 1. Scanning from the right, only a strictly
// higher priority replaces the position found, so once a "+" or "-" is
// found the rest of the scan only counts parentheses.
std::size_t FindSplitOperatorView(std::string_view text) {
  int depth = 0;
  int bestPriority = 0;
  std::size_t found = 0;
  std::size_t i = text.size();
  for (; i >= 1 && bestPriority < kHighestPriority; --i) {
    const char c = text[i - 1];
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
  const std::string_view rest = text.substr(0, i);
  depth += static_cast<int>(std::count(rest.begin(), rest.end(), ')') -
                            std::count(rest.begin(), rest.end(), '('));
  if (depth != 0) Malformed(message::kParentheses);
  if (found == 1 && (text[0] == '*' || text[0] == '/')) found = 0;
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

double EvaluateView(std::string_view text, const TVariables& variables) {
  text = TrimView(text);
  while (text.size() >= 2 && text.front() == '(' && text.back() == ')' && OuterParenthesesMatchView(text)) {
    text = TrimView(text.substr(1, text.size() - 2));
  }
  if (text.empty()) Malformed(message::kExpressionIncorrecte);
  if (const std::optional<long double> literal = detail::ReadNumber(text)) {
    return LiteralToDouble(*literal);
  }
  if (text.size() == 1) return VariableValue(text[0], variables);

  const std::size_t split = FindSplitOperatorView(text);
  if (split == 1) return ApplySign(text[0], EvaluateView(text.substr(1), variables));
  const double left = EvaluateView(text.substr(0, split - 1), variables);
  const double right = EvaluateView(text.substr(split), variables);
  return ApplyOperator(text[split - 1], left, right);
}

}  // namespace

ExpressionText detail::Trim(const ExpressionText& text) noexcept {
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
  x87::TOperation operation;
  switch (op) {
    case '+': operation = x87::TOperation::kAdd; break;
    case '-': operation = x87::TOperation::kSubtract; break;
    case '*': operation = x87::TOperation::kMultiply; break;
    case '/': operation = x87::TOperation::kDivide; break;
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
