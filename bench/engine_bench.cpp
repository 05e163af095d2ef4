// SPDX-FileCopyrightText: 2026 The Tessolo authors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Speed of the engine against the C library's conversions.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tessolo/evaluator.h"
#include "tessolo/number_reader.h"
#include "tessolo/number_writer.h"

namespace {

using namespace tessolo;

// 10,000 doubles of every kind: results of everyday sums and quotients,
// short decimals, and doubles from the whole range, fixed by a seed.
const std::vector<double>& Doubles() {
  // Each pass adds a value of the kind chosen by the current count modulo 4. A non-finite draw in
  // the default case adds nothing, so the same case is tried again until it yields a finite value,
  // and each of the four kinds holds exactly 2500 values.
  static const std::vector<double> values = [] {
    std::mt19937_64 random(7);
    std::vector<double> doubles;
    while (doubles.size() < 10000) {
      switch (doubles.size() % 4) {
        case 0: doubles.push_back(static_cast<double>(random() % 100000)); break;
        case 1: doubles.push_back(static_cast<double>(random() % 100000) / 1000); break;
        // The divisor 1 + random() % 999 lies between 1 and 999, so it is never zero and the
        // quotients stay finite.
        case 2: doubles.push_back(static_cast<double>(random() % 1000) / static_cast<double>(1 + random() % 999)); break;
        default: {
          const double x = std::bit_cast<double>(random());
          if (std::isfinite(x)) doubles.push_back(x);
        }
      }
    }
    return doubles;
  }();
  return values;
}

// The same doubles as literals, as the general format writes them.
const std::vector<std::string>& Literals() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> written;
    // The literals are written with '.' as the separator, so ReadNumber and strtod parse the very
    // same texts.
    for (double x : Doubles()) written.push_back(GeneralNumberText(x, '.'));
    return written;
  }();
  return texts;
}

void BM_GeneralNumberText(benchmark::State& state) {
  // One buffer of kMaxGeneralNumberText is reused on every call, so this times the overload that
  // writes into a buffer rather than the string-returning one that Literals uses.
  char buffer[kMaxGeneralNumberText];
  for (auto _ : state) {
    for (double x : Doubles()) benchmark::DoNotOptimize(GeneralNumberText(x, '.', buffer));
  }
  // The count 10000 matches the size of Doubles and must change with it, or the items-per-second
  // rate is wrong.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GeneralNumberText);

void BM_Snprintf15g(benchmark::State& state) {
  // 32 bytes hold any %.15g output: a sign, 15 digits, a point and an exponent such as e-308.
  char buffer[32];
  for (auto _ : state) {
    for (double x : Doubles()) benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.15g", x));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Snprintf15g);

void BM_ReadNumber(benchmark::State& state) {
  // The ExpressionText objects are built before the timed loop, so only ReadNumber is measured.
  std::vector<ExpressionText> texts;
  for (const std::string& literal : Literals()) texts.emplace_back(literal);
  for (auto _ : state) {
    for (const ExpressionText& text : texts) benchmark::DoNotOptimize(ReadNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadNumber);

void BM_Strtod(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& literal : Literals()) {
      benchmark::DoNotOptimize(std::strtod(literal.c_str(), nullptr));
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Strtod);

void EvaluateText(benchmark::State& state, const std::string& text) {
  const ExpressionText expression(text);
  TVariables variables;
  variables['P'] = 1.5;
  for (auto _ : state) benchmark::DoNotOptimize(Evaluate(expression, variables));
  state.SetLabel(std::to_string(text.size()) + " characters");
}

void BM_EvaluateShort(benchmark::State& state) { EvaluateText(state, "2+3*4"); }
BENCHMARK(BM_EvaluateShort);

// 127 pairs of parentheses around one literal.
void BM_EvaluateDeeplyParenthesised(benchmark::State& state) {
  EvaluateText(state, std::string(127, '(') + "1" + std::string(127, ')'));
}
BENCHMARK(BM_EvaluateDeeplyParenthesised);

// 255 characters of mixed operators, literals, variables and parentheses.
void BM_Evaluate255Characters(benchmark::State& state) {
  const std::string pieces[] = {"1.25*p", "(3-2)/7", "10000/3", "(2*4)", "p*p", "0.001"};
  std::string text = "1";
  // Signs alternate from "+" and the six pieces cycle; for example, the first pass turns "1" into
  // "1+1.25*p" (8 characters). The loop stops before the text would exceed 250 characters.
  for (int i = 0; text.size() + 1 + pieces[i % 6].size() <= 250; ++i) {
    text.append(i % 2 ? "-" : "+").append(pieces[i % 6]);
  }
  // The text holds at most 250 characters here, so fill is at least 4, and "+" plus fill sevens
  // brings the total to exactly 255.
  const std::size_t fill = 254 - text.size();
  text.append("+").append(fill, '7');
  EvaluateText(state, text);
}
BENCHMARK(BM_Evaluate255Characters);

// The worst split: 128 ones and 127 "+", each level scanning all it has.
void BM_Evaluate255CharacterChain(benchmark::State& state) {
  // Starting from 1 character and adding 2 per pass gives 1 + 2 * 127 = 255.
  std::string text = "1";
  while (text.size() + 2 <= 255) text += "+1";
  EvaluateText(state, text);
}
BENCHMARK(BM_Evaluate255CharacterChain);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // An unrecognised flag ends the program with status 1 before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
