/*
 * Deals every seven-card set once by seven nested loops over rising card ids, evaluates each, and
 * tallies its category and whether its value is new.
 */
#include "core/census.hpp"

#include <vector>

#include "core/cards.hpp"
#include "core/evaluator.hpp"

namespace brindmoor {

EvaluatorCensus takeEvaluatorCensus() {
    EvaluatorCensus census;
    // One flag per value, indexed directly: the largest, 0x20000000 + 12, lies below 2^30. Packed
    // as bits, this takes 128 MiB.
    std::vector<bool> seen(1u << 30);
    CardMask bits[52];
    for (int c = 0; c < 52; ++c) bits[c] = Cards::bit(c);
    // Each bound leaves room for the later cards: a ends at 45, so b to g can still be 46 to 51.
    for (int a = 0; a < 46; ++a)
      for (int b = a + 1; b < 47; ++b) {
        const CardMask mb = bits[a] | bits[b];
        for (int c = b + 1; c < 48; ++c) {
          const CardMask mc = mb | bits[c];
          for (int d = c + 1; d < 49; ++d) {
            const CardMask md = mc | bits[d];
            for (int e = d + 1; e < 50; ++e) {
              const CardMask me = md | bits[e];
              for (int f = e + 1; f < 51; ++f) {
                const CardMask mf = me | bits[f];
                for (int g = f + 1; g < 52; ++g) {
                  const std::uint32_t v = evaluate(mf | bits[g]);
                  ++census.categories[static_cast<size_t>(category(v))];
                  if (!seen[v]) {
                    seen[v] = true;
                    ++census.distinctValues;
                  }
                }
              }
            }
          }
        }
      }
    for (auto n : census.categories) census.sets += n;
    return census;
}

}  // namespace brindmoor
