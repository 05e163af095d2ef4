// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tessolo/evaluator.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "evaluator_internal.h"
#include "tessolo/failures.h"
#include "tessolo/number_reader.h"
#include "tessolo/extended.h"

namespace tessolo {

namespace {

[[noreturn]] void Malformed(const char* message) { throw EExpressionIncorrecte(message); }

bool IsLow(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

// The priority of "+" and "-", which no character exceeds.
constexpr int kHighestPriority = 2;

// Rounds a literal's extended value to double: a finite value beyond the
// double range is an overflow, an infinite one stays infinite, and a tiny
// one becomes subnormal or zero without a fault.
double LiteralToDouble(TExtended value) {
  TFloatFlags flags = 0;
  const double result = extended::ToDouble(value, flags);
  extended::RaiseFloatFaults(flags);
  return result;
}

}  // namespace

ExpressionText Trim(ExpressionText text) noexcept {
  std::string_view view = text.View();
  while (!view.empty() && IsLow(view.front())) view.remove_prefix(1);
  while (!view.empty() && IsLow(view.back())) view.remove_suffix(1);
  return ExpressionText(view);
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

bool OuterParenthesesMatch(ExpressionText text) noexcept {
  const std::string_view view = text.View();
  int depth = 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    if (view[i] == '(') {
      ++depth;
    } else if (view[i] == ')') {
      --depth;
    }
    if (depth == 0) return i + 1 == view.size();
  }
  return false;
}

// Scanning from the right, only a strictly higher priority replaces the
// position found, so once a "+" or "-" is found the rest of the scan only
// counts parentheses.
std::size_t FindSplitOperator(ExpressionText text) {
  const std::string_view view = text.View();
  int depth = 0;
  int bestPriority = 0;
  std::size_t found = 0;
  std::size_t i = view.size();
  for (; i >= 1 && bestPriority < kHighestPriority; --i) {
    const char c = view[i - 1];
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
  const std::string_view rest = view.substr(0, i);
  depth += static_cast<int>(std::count(rest.begin(), rest.end(), ')') -
                            std::count(rest.begin(), rest.end(), '('));
  if (depth != 0) Malformed(message::kParentheses);
  if (found == 1 && (view[0] == '*' || view[0] == '/')) found = 0;
  if (found == 0) Malformed(message::kExpressionIncorrecte);
  return found;
}

double ApplyOperator(char op, double left, double right) {
  TFloatFlags flags = 0;
  const double result = extended::DoubleOperation(op, left, right, flags);
  extended::RaiseFloatFaults(flags);
  return result;
}

double ApplySign(char sign, double x) noexcept { return sign == '-' ? -x : x; }

double VariableValue(char c, const TVariables& variables) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c < 'A' || c > 'Z') Malformed(message::kExpressionIncorrecte);
  return variables[c];
}

double Evaluate(ExpressionText whole, const TVariables& variables) {
  ExpressionText text = Trim(whole);
  while (text.Length() >= 2 && text.At(1) == '(' && text.At(text.Length()) == ')' &&
         OuterParenthesesMatch(text)) {
    text = Trim(SubText(text, 2, text.Length() - 1));
  }
  if (text.Empty()) Malformed(message::kExpressionIncorrecte);
  if (const std::optional<TExtended> literal = ReadNumber(text)) return LiteralToDouble(*literal);
  if (text.Length() == 1) return VariableValue(text.At(1), variables);

  const std::size_t split = FindSplitOperator(text);
  if (split == 1) return ApplySign(text.At(1), Evaluate(SubText(text, 2, text.Length()), variables));
  const double left = Evaluate(SubText(text, 1, split - 1), variables);
  const double right = Evaluate(SubText(text, split + 1, text.Length()), variables);
  return ApplyOperator(text.At(split), left, right);
}

}  // namespace tessolo
