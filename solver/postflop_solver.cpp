/*
 * Builds an engine in a fixed order: worker pool, layout, check against the memory limit, regret
 * and sum storage, then the lookup tables and scratch arenas. create() drives this and turns each
 * refusal into an error value; build() does the filling and throws when memory is refused. Players
 * are indexed 0 for OOP and 1 for IP, and hands by their position in that player's list, not by
 * combination number. held() reports what the finished engine takes in the same terms as the
 * layout's estimate, so the two can be compared.
 */
#include "solver/postflop_solver.hpp"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

#include "core/combos.hpp"
#include "core/parallel_loop.hpp"
#include "core/evaluator.hpp"
#include "solver/layout.hpp"
#include "solver/physical_memory.hpp"
#include "solver/solver_pool.hpp"

namespace brindmoor {

// Defined here because Pool is only declared in the header, and destroying the unique_ptr needs
// the whole type.
PostflopSolver::~PostflopSolver() = default;

namespace {

SolverError memoryRefused(double bytes) {
    return SolverError::config("This computer did not give " + SolverSize::text(bytes) +
                               " of memory. Use fewer bet sizes or smaller ranges.");
}

}  // namespace

Result<std::unique_ptr<PostflopSolver>, SolverError> PostflopSolver::create(const SolverSpot& spot,
                                                                            std::optional<double> memoryLimit) {
    // Whatever the system refuses on the way (memory, a worker thread) ends in the one
    // sentence; what was obtained so far is released with the unfinished solver.
    double bytes = 0;
    try {
        std::unique_ptr<PostflopSolver> s(new PostflopSolver());
        // The workers' arena starts before the engine asks for any memory of its own.
        // oneTBB's first start in a process cannot recover from a refused allocation
        // (every later parallel loop, here and in the equity engine, would wait for it
        // forever), so it must not come after the storage has taken what the system had.
        s->pool_ = std::make_unique<Pool>(hardwareThreads());

        auto layout = Layout::build(spot);
        if (!layout) return fail(layout.error());
        Layout& L = layout.value();
        bytes = L.size.bytes;

        const double limit = memoryLimit ? *memoryLimit : 0.6 * physicalMemoryBytes();
        // Written as a negation so that a limit that is not a number is refused too. With 16 GiB
        // of memory and no limit given, an estimate above 9.6 GiB stops here, before any storage
        // is asked for.
        if (!(limit >= L.size.bytes)) return fail(SolverError::tooLarge(L.size.bytes, limit));

        s->compressed_ = L.compressed;
        // A tree without decision nodes has no slots or blocks; the buffers then still get one
        // entry.
        const std::int64_t S = std::max<std::int64_t>(L.slots, 1);
        const std::int64_t B = std::max<std::int64_t>(L.blocks, 1);
        const bool c = L.compressed;
        // Only the format in use gets its full size; the other one's buffers get a single entry.
        // The chain stops at the first buffer refused.
        const bool obtained = s->regrets_.allocate(c ? 1 : S) && s->sums_.allocate(c ? 1 : S) &&
                              s->regrets16_.allocate(c ? S : 1) && s->sums16_.allocate(c ? S : 1) &&
                              s->regretScale_.allocate(c ? B : 1) && s->sumScale_.allocate(c ? B : 1);
        if (!obtained) return fail(memoryRefused(L.size.bytes));
        // This moves the tree and the walk plan out of the layout, so neither may be read from L
        // afterwards.
        s->build(spot, L);
        return s;
    } catch (const std::bad_alloc&) {
        return fail(memoryRefused(bytes));
    } catch (const std::length_error&) {
        return fail(memoryRefused(bytes));
    } catch (const std::runtime_error&) {  // a thread the system would not start
        return fail(memoryRefused(bytes));
    }
}

// Runs once per engine: cardHands_ is appended to without being cleared. The counts n_, D_ and
// need_ are set first because the tables below are sized from them.
void PostflopSolver::build(const SolverSpot& spot, Layout& L) {
    PostflopSolver* s = this;
    s->spot_ = spot;
    s->size_ = L.size;
    s->boardCount_ = static_cast<int>(spot.board.size());
    s->deck_ = L.deck;
    s->deckIndex_ = L.deckIndex;
    s->hands_ = L.hands;
    s->pairWeight_ = L.pairWeight;
    s->slots_ = L.slots;
    s->blocks_ = L.blocks;
    s->n_ = {static_cast<int>(L.hands[0].size()), static_cast<int>(L.hands[1].size())};
    s->D_ = static_cast<int>(L.deck.size());
    s->need_ = 5 - s->boardCount_;

    s->nodes_ = L.tree.nodes();
    // Storage offsets go into the engine's own copy of the nodes; the tree moved into tree_
    // further down does not receive them.
    for (size_t i = 0; i < s->nodes_.size(); ++i) {
        s->nodes_[i].storage = L.storage[i];
        s->nodes_[i].block = L.block[i];
    }
    s->kids_ = L.tree.children();
    // A tree of a single leaf has no children; one dummy entry keeps the array from being empty.
    if (s->kids_.empty()) s->kids_.push_back(0);
    s->subtreeEnd_ = std::move(L.subtreeEnd);
    s->lastStreetNeed_ = std::move(L.lastStreetNeed);
    s->deckCards_ = L.deck;
    // The move comes after the nodes and children have been copied out of the tree.
    s->tree_ = std::move(L.tree);

    for (int p = 0; p < 2; ++p) {
        const auto& hands = s->hands_[static_cast<size_t>(p)];
        const int o = 1 - p;
        const HandRange& range = p == 0 ? spot.oop : spot.ip;
        const size_t n = hands.size();
        auto& c1 = s->c1_[static_cast<size_t>(p)];
        auto& c2 = s->c2_[static_cast<size_t>(p)];
        auto& weight = s->weight_[static_cast<size_t>(p)];
        c1.resize(n);
        c2.resize(n);
        weight.resize(n);
        for (size_t j = 0; j < n; ++j) {
            const auto pair = Combos::cards[static_cast<size_t>(hands[j])];
            c1[j] = pair.low;
            c2[j] = pair.high;
            weight[j] = static_cast<float>(range.weights[static_cast<size_t>(hands[j])]);
        }
        // Maps a combination number to its place in the other player's list, so that same_ can
        // hold, per hand, the index of the identical combination there, or -1. With hands {3, 7}
        // against {7, 9}, same_ is {-1, 0}. A sum that subtracts the hands through each of two
        // cards takes this one off twice and needs it to add one back.
        std::vector<std::int32_t> map(Combos::count, -1);
        const auto& other = s->hands_[static_cast<size_t>(o)];
        for (size_t j = 0; j < other.size(); ++j) map[static_cast<size_t>(other[j])] = static_cast<std::int32_t>(j);
        auto& same = s->same_[static_cast<size_t>(p)];
        same.resize(n);
        for (size_t j = 0; j < n; ++j) same[j] = map[static_cast<size_t>(hands[j])];

        std::array<std::vector<std::int32_t>, 52> lists;
        for (size_t j = 0; j < n; ++j) {
            lists[c1[j]].push_back(static_cast<std::int32_t>(j));
            lists[c2[j]].push_back(static_cast<std::int32_t>(j));
        }
        auto& start = s->cardStart_[static_cast<size_t>(p)];
        auto& cardHands = s->cardHands_[static_cast<size_t>(p)];
        // The 52 lists are laid end to end: the hands holding a card are cardHands[start[card]] up
        // to, but not including, cardHands[start[card + 1]]. Each hand stands under both of its
        // cards, so the closing entry start[52] is 2n.
        start.assign(53, 0);
        for (int card = 0; card < 52; ++card) {
            start[static_cast<size_t>(card)] = static_cast<std::int32_t>(cardHands.size());
            cardHands.insert(cardHands.end(), lists[static_cast<size_t>(card)].begin(),
                             lists[static_cast<size_t>(card)].end());
        }
        start[52] = static_cast<std::int32_t>(cardHands.size());

        auto& first = s->firstStart_[static_cast<size_t>(p)];
        // Entry card counts the hands whose low card is below it. Low cards 0, 0 and 3 give 0, 2,
        // 2, 2, 3 for cards 0 to 4, and entry 52 is n.
        first.assign(53, 0);
        for (int card = 0; card <= 52; ++card) {
            std::int32_t below = 0;
            for (size_t j = 0; j < n; ++j) below += c1[j] < card ? 1 : 0;
            first[static_cast<size_t>(card)] = below;
        }
    }

    CardMask boardMask = Cards::maskOf(spot.board);
    const int D = s->D_;
    // Gives the table number of two deck indices in either order. The diagonal stays -1, since a
    // card cannot come twice, and so does the whole array when fewer than two cards are to come.
    s->pairTable_.assign(static_cast<size_t>(D) * static_cast<size_t>(D), -1);
    std::vector<CardMask> masks;
    if (s->need_ == 0) {
        masks.push_back(boardMask);
    } else if (s->need_ == 1) {
        // With one card to come, the table number is that card's deck index.
        for (int i = 0; i < D; ++i) masks.push_back(boardMask | Cards::bit(s->deck_[static_cast<size_t>(i)]));
    } else {
        for (int i = 0; i + 1 < D; ++i)
            for (int j = i + 1; j < D; ++j) {
                // Tables are numbered in the order the pairs are formed. With 49 cards left, (0,
                // 1) is table 0, (0, 2) is table 1, (1, 2) is table 48, and there are 49 * 48 / 2
                // = 1,176 in all.
                const auto t = static_cast<std::int32_t>(masks.size());
                s->pairTable_[static_cast<size_t>(i * D + j)] = t;
                s->pairTable_[static_cast<size_t>(j * D + i)] = t;
                masks.push_back(boardMask | Cards::bit(s->deck_[static_cast<size_t>(i)]) |
                                Cards::bit(s->deck_[static_cast<size_t>(j)]));
            }
    }
    s->tableCount_ = static_cast<int>(masks.size());

    for (int p = 0; p < 2; ++p) {
        const size_t n = static_cast<size_t>(s->n_[static_cast<size_t>(p)]);
        const size_t T = masks.size();
        auto& order = s->tOrder_[static_cast<size_t>(p)];
        auto& rank = s->tRank_[static_cast<size_t>(p)];
        auto& cardA = s->tCardA_[static_cast<size_t>(p)];
        auto& cardB = s->tCardB_[static_cast<size_t>(p)];
        auto& count = s->tCount_[static_cast<size_t>(p)];
        // Each board owns a slice of n entries starting at t * n. Hands that share a card with the
        // board are left out, so only the first count[t] entries of a slice are meaningful.
        order.resize(T * n);
        rank.resize(T * n);
        cardA.resize(T * n);
        cardB.resize(T * n);
        count.resize(T);
        const auto& hands = s->hands_[static_cast<size_t>(p)];
        const auto& c1 = s->c1_[static_cast<size_t>(p)];
        const auto& c2 = s->c2_[static_cast<size_t>(p)];
        // One final board per task; each writes only its own slice and count.
        // An exception must not leave a worker: a refused allocation is noted and thrown
        // again on this thread.
        std::atomic<bool> refused{false};
        parallelLoop(static_cast<std::int64_t>(T), [&](std::int64_t table) {
            const auto t = static_cast<size_t>(table);
            std::vector<std::uint64_t> keys;
            try {
                // Reserving room for all n hands makes this the task's only allocation, so the
                // later push_backs cannot throw outside the try block.
                keys.reserve(n);
            } catch (const std::bad_alloc&) {
                refused = true;
                return;
            }
            {
                const CardMask M = masks[t];
                for (size_t i = 0; i < n; ++i) {
                    const CardMask hand = Combos::masks[static_cast<size_t>(hands[i])];
                    if (hand & M) continue;
                    // Rank and hand index share one integer, so a plain sort orders by rank and
                    // then by index. Rank 5 with hand 3 gives 327683, which splits back into 5 and
                    // 3. The index must stay below 65536, which also lets it fit the 16-bit order
                    // entries.
                    keys.push_back(static_cast<std::uint64_t>(evaluate(hand | M)) * 65536 + i);
                }
                std::sort(keys.begin(), keys.end());
                for (size_t k = 0; k < keys.size(); ++k) {
                    const size_t at = t * n + k;
                    const auto i = static_cast<size_t>(keys[k] % 65536);
                    order[at] = static_cast<std::uint16_t>(i);
                    rank[at] = static_cast<std::uint32_t>(keys[k] / 65536);
                    cardA[at] = c1[i];
                    cardB[at] = c2[i];
                }
                count[t] = static_cast<std::int32_t>(keys.size());
            }
        });
        // Checked only after the loop has ended, when no task is still writing to the tables;
        // create() turns the exception into its memory error.
        if (refused) throw std::bad_alloc();
    }
    s->buildAllInCounts(L);

    if (s->need_ == 2) {
        // Laid out for D first cards, D second cards and the larger of the two hand counts, so
        // either player's values fit. On other boards this stays empty and the scratch size stays
        // 0.
        s->turnSlices_.resize(static_cast<size_t>(D) * static_cast<size_t>(D) *
                              static_cast<size_t>(std::max(s->n_[0], s->n_[1])));
        s->threadScratchSize_ = L.workerArena;
    }
    // Arenas 0 to D - 1 belong to the first cards dealt, one each; arena D belongs to the main
    // walk and has its own, larger size.
    s->arenaMemory_.resize(static_cast<size_t>(D) + 1);
    s->arenas_.resize(static_cast<size_t>(D) + 1);
    for (int i = 0; i <= D; ++i) {
        const std::int64_t capacity = i < D ? L.workerArena : L.mainArena;
        // Plain new leaves the floats unset. make_unique would zero them, touching every page and
        // taking the memory that a walk may never reach.
        s->arenaMemory_[static_cast<size_t>(i)].reset(new float[static_cast<size_t>(capacity)]);
        s->arenas_[static_cast<size_t>(i)] = {s->arenaMemory_[static_cast<size_t>(i)].get(), capacity, 0};
    }
    // The workers' scratch, for as many threads as the machine has.
    s->pool_->makeScratch(s->threadScratchSize_);
}

// Each term follows the formula of its counterpart in Layout::build, with buffer sizes and
// measured reaches in place of predictions.
Layout::Estimate PostflopSolver::held() const {
    Layout::Estimate e;
    const auto bytes = [](const auto& buffer) {
        return static_cast<double>(buffer.size()) * static_cast<double>(sizeof(buffer[0]));
    };
    e.nodes = 64.0 * static_cast<double>(nodes_.size());
    // The single-entry buffers of the format not in use are left out.
    e.storage = compressed_ ? bytes(regrets16_) + bytes(sums16_) + bytes(regretScale_) + bytes(sumScale_)
                            : bytes(regrets_) + bytes(sums_);
    // An entry takes 2 + 4 + 1 + 1 = 8 bytes, the figure the estimate uses; the per-board counts
    // are in neither.
    for (size_t p = 0; p < 2; ++p)
        e.showdowns += bytes(tOrder_[p]) + bytes(tRank_[p]) + bytes(tCardA_[p]) + bytes(tCardB_[p]);
    // The furthest reach among the first cards' arenas is charged to all D of them, just as the
    // estimate multiplies cardReach by D.
    std::int64_t card = 0;
    for (int i = 0; i < D_; ++i) card = std::max(card, arenas_[static_cast<size_t>(i)].peak);
    e.arenas = 4.0 * static_cast<double>(arenas_[static_cast<size_t>(D_)].capacity + D_ * card);
    e.allInCounts = bytes(allInFlop_) + bytes(allInTurn_);
    e.turnSlices = bytes(turnSlices_);
    const std::int64_t river = *std::max_element(pool_->reached.begin(), pool_->reached.end());
    e.threadScratch = 4.0 * static_cast<double>(pool_->maxThreads) * static_cast<double>(river);
    return e;
}

// The pointers lead into the engine's own vectors, so they must not be used after the engine is
// gone.
PostflopSolver::Tables PostflopSolver::tables() const {
    Tables t{};
    t.tableCount = tableCount_;
    t.pairTable = pairTable_.data();
    for (size_t p = 0; p < 2; ++p) {
        t.order[p] = tOrder_[p].data();
        t.rank[p] = tRank_[p].data();
        t.cardA[p] = tCardA_[p].data();
        t.cardB[p] = tCardB_[p].data();
        t.count[p] = tCount_[p].data();
        t.same[p] = same_[p].data();
    }
    return t;
}

}  // namespace brindmoor
