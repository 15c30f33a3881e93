#pragma once
// The engine of one heads-up postflop spot: the betting tree with its storage
// offsets, per-hand tables, the strength-sorted showdown table of every final
// board, the regret and strategy-sum storage (32- or 16-bit) and the scratch
// arenas of the walks; solved by discounted CFR in slices and read along a path.
//
// `spot()`, `hands()` and `size()` are fixed at construction and may be read from
// any thread while a solve runs; everything else belongs to the one thread that
// drives the solver (a solve call, a measurement or a read-out at a time).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/cancel_token.hpp"
#include "core/hand_range.hpp"
#include "core/result.hpp"
#include "solver/layout.hpp"
#include "solver/solve_options.hpp"
#include "solver/solver_arena.hpp"
#include "solver/solver_error.hpp"
#include "solver/solver_size.hpp"
#include "solver/solver_spot.hpp"
#include "solver/solver_step.hpp"
#include "solver/solver_view.hpp"
#include "solver/tree_builder.hpp"
#include "solver/zero_buffer.hpp"

namespace brindmoor {

// The private state of a path walk: the node reached, the cards dealt, and each
// player's reach per hand.
struct SolverCursor {
    int node = 0;
    int i1 = -1;  // deck index of the first card dealt after the first street
    int i2 = -1;  // deck index of the second
    std::vector<CardId> board;
    std::array<std::vector<float>, 2> reach;
};

class PostflopSolver {
public:
    // Builds the engine. Without a limit the limit is 0.6 of the physical memory.
    static Result<std::unique_ptr<PostflopSolver>, SolverError> create(const SolverSpot& spot,
                                                                        std::optional<double> memoryLimit = {});
    ~PostflopSolver();
    PostflopSolver(const PostflopSolver&) = delete;
    PostflopSolver& operator=(const PostflopSolver&) = delete;

    // Fixed after construction; safe to read from another thread during a solve.
    const SolverSpot& spot() const { return spot_; }
    const std::array<std::vector<int>, 2>& hands() const { return hands_; }
    const SolverSize& size() const { return size_; }

    const SolverTree& tree() const { return tree_; }
    // The tree's nodes carrying their storage offsets and block numbers.
    const std::vector<SolverNode>& nodes() const { return nodes_; }
    int iterations() const { return iterations_; }

    // Runs iterations until the cancel flag, the iteration cap, the time limit or the
    // target stops it; may be called again to continue.
    SolveStatus solve(const SolveOptions& options, const std::shared_ptr<CancelToken>& cancel = nullptr,
                      const std::function<void(const SolveStatus&)>& progress = {});
    // Exploitability of the current average strategies, as a fraction of the pot.
    double exploitability();
    // The same measurement, abandoned (no figure) once the token's flag is set.
    std::optional<double> exploitability(const CancelToken* cancel);
    // The most workers a solve call uses: the machine's hardware threads, at least 1.
    static int hardwareThreads();
    // The player's expected share of the final pot in chips, in bestResponse or average
    // play; NaN for the train mode or a player other than 0 and 1.
    double rootValue(int player, WalkMode mode);

    // Read-outs along a path of actions and dealt cards.
    Result<SolverCursor, SolverError> cursor(const SolverPath& path);
    std::vector<std::vector<float>> averageStrategy(int node, int i1, int i2);
    Result<SolverView, SolverError> view(const SolverPath& path);
    Result<SolverValues, SolverError> values(const SolverPath& path);
    // The player's reach in the view as 1326 weights; reads only fixed data.
    HandRange range(int player, const SolverView& view) const;

    // The engine's tables, read by tests and benchmarks.
    struct Tables {
        int tableCount;
        const std::int32_t* pairTable;
        std::array<const std::uint16_t*, 2> order;
        std::array<const std::uint32_t*, 2> rank;
        std::array<const std::uint8_t*, 2> cardA;
        std::array<const std::uint8_t*, 2> cardB;
        std::array<const std::int32_t*, 2> count;
        std::array<const std::int32_t*, 2> same;
    };
    Tables tables() const;
    bool compressed() const { return compressed_; }
    // Raw storage, for tests of the storage's exact contents.
    std::int64_t slots() const { return slots_; }
    const float* regrets() const { return regrets_.data(); }
    const float* sums() const { return sums_.data(); }
    const std::int16_t* regrets16() const { return regrets16_.data(); }
    const std::int16_t* sums16() const { return sums16_.data(); }
    const float* regretScales() const { return regretScale_.data(); }
    const float* sumScales() const { return sumScale_.data(); }
    std::int64_t blocks() const { return blocks_; }
    // Entries of regrets, sums, regrets16, sums16, regretScale and sumScale.
    std::array<std::int64_t, 6> storageEntries() const {
        return {regrets_.size(), sums_.size(), regrets16_.size(), sums16_.size(), regretScale_.size(), sumScale_.size()};
    }
    // What the engine holds of each term of the memory estimate, in bytes: its buffers,
    // the main arena whole, and the first cards' arenas and the workers' scratch blocks
    // each as far as the walks so far reached into the furthest of them.
    Layout::Estimate held() const;
    float posDiscount() const { return posDiscount_; }
    float negDiscount() const { return negDiscount_; }
    float sumDiscount() const { return sumDiscount_; }

    // The walk routines, on the whole vector of the traverser's hands at once.
    void actionValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out, WalkMode mode,
                     SolverArena& arena);
    void chanceValue(const SolverNode& node, int i1, int p, const float* reach, float* out, WalkMode mode,
                     SolverArena& arena);
    void showdownValue(const SolverNode& node, int i1, int i2, int p, const float* reach, float* out,
                       SolverArena& arena);
    void foldValue(const SolverNode& node, int p, const float* reach, float* out, SolverArena& arena);
    void validSum(int p, const float* reach, float* out, SolverArena& arena);
    void averageShares(const SolverNode& node, std::int64_t runout, float* out, SolverArena& arena);
    // Any node by its kind.
    void nodeValue(int node, int i1, int i2, int p, const float* reach, float* out, WalkMode mode,
                   SolverArena& arena);

private:
    PostflopSolver() = default;

    // A decision node's storage at one runout: actions, the actor's hands, entries
    // (actions x hands), block number and first slot.
    struct BlockAt {
        int A;
        std::int64_t n, entries, block, offset;
    };
    BlockAt blockAt(const SolverNode& node, std::int64_t runout) const;
    // The walk at a decision node, in parts: the block of the node's next runout asked
    // for ahead; the opponent's strategy (and in training his strategy sums); the
    // traverser's value once his children's values are in (and in training his regrets).
    void prefetchNext(const SolverNode& node, int i1, int i2, int p, WalkMode mode);
    void prefetchBlock(const SolverNode& node, std::int64_t runout, int p, WalkMode mode);
    // The next runout's block of a node in the storage array (it follows this one), to
    // be asked for while this one is updated, where this thread walks that runout next:
    // in a serial walk, and on the last street inside a run of cards; else null.
    template <class T>
    const char* ahead(const T* storage, const SolverNode& node, std::int64_t offset, std::int64_t entries) const;
    void opponentStrategy(const SolverNode& node, std::int64_t runout, const float* reach, float* sigma,
                          WalkMode mode, SolverArena& arena);
    void traverserValue(const SolverNode& node, std::int64_t runout, const float* rows, float* out, WalkMode mode,
                        SolverArena& arena);
    // A subtree with no card to come, walked by levels: reaches down the tree, all its
    // leaves (the showdowns of its one final board together), values up the tree.
    void lastStreetValue(int root, int i1, int i2, int p, const float* reach, float* out, WalkMode mode,
                         SolverArena& arena);
    // Showdown leaves on one final board, valued in one merge of the two tables.
    static constexpr int showdownLanes = Layout::showdownLanes;
    struct ShowdownLeaf {
        const float* reach;
        float* out;
        float win, tie, lose;
    };
    void showdownTables(std::int64_t t, int p, const ShowdownLeaf* leaves, int count, SolverArena& arena) const;
    // Fold leaves valued together, each lane as foldValue does.
    struct FoldLeaf {
        const float* reach;
        float* out;
        float k;  // -amount when the traverser folded, amount - rake otherwise
    };
    void foldValues(int p, const FoldLeaf* leaves, int count, SolverArena& arena) const;

    // Everything after the storage: tables, arenas, the workers' scratch. Throws what the
    // system refuses.
    void build(const SolverSpot& spot, Layout& layout);
    void advance();  // one iteration
    std::int64_t runoutIndex(int depth, int i1, int i2) const;
    // One final board's two strength-sorted tables: [0] the traverser's, [1] the other's.
    struct TablePair {
        std::array<const std::uint16_t*, 2> order;
        std::array<const std::uint32_t*, 2> rank;
        std::array<const std::uint8_t*, 2> cardA, cardB;
        std::array<std::int32_t, 2> count;
    };
    TablePair tablePair(std::int64_t t, int p) const;
    // The table of the final board reached after first card i1 and second card i2.
    std::int64_t finalTable(int i1, int i2) const;
    // All-in showdowns with cards to come. Per pair of hands (OOP's by row, IP's by
    // column) the final boards OOP's hand wins less those it loses, summed once when the
    // solver is built: one table for an all-in on the flop, one per turn card for an
    // all-in on the turn (0 for hands that share a card). A leaf's value is then one
    // product with the opponent's reach.
    void buildAllInCounts(const Layout& layout);
    void allInValue(const SolverNode& node, int i1, int p, const float* reach, float* out, SolverArena& arena);
    void setDiscounts();
    // Runs f(0) .. f(count - 1) on the workers. A loop of the calling thread's own walk
    // (not one inside a task) may ask for `sameWorkers`: each card then goes where it
    // went the last time, so the data of its subtree is still in that worker's cache.
    template <class F>
    void forEachCard(int count, F&& f, bool sameWorkers = false);
    // Second cards dealt to the workers in runs of this many, each run one task.
    static constexpr int riverRun = 6;

    SolverSpot spot_;
    SolverTree tree_;
    SolverSize size_;
    int boardCount_ = 0;
    std::vector<int> deck_;
    std::array<int, 52> deckIndex_{};
    std::array<std::vector<int>, 2> hands_;
    double pairWeight_ = 0;
    int iterations_ = 0;
    std::array<int, 2> n_{};
    int D_ = 0;
    int need_ = 0;

    std::vector<SolverNode> nodes_;
    std::vector<std::int32_t> kids_;
    // Per node: one past the last node of its subtree (nodes are in pre-order), and for
    // the first decision node of a subtree with no card to come the arena space its
    // walk by levels takes (-1 for every other node).
    std::vector<std::int32_t> subtreeEnd_;
    std::vector<std::int64_t> lastStreetNeed_;
    std::vector<int> deckCards_;
    std::array<std::vector<std::uint8_t>, 2> c1_, c2_;
    std::array<std::vector<float>, 2> weight_;
    std::array<std::vector<std::int32_t>, 2> same_;
    std::array<std::vector<std::int32_t>, 2> cardStart_, cardHands_, firstStart_;
    int tableCount_ = 0;
    std::vector<std::int32_t> pairTable_;
    std::array<std::vector<std::uint16_t>, 2> tOrder_;
    std::array<std::vector<std::uint32_t>, 2> tRank_;
    std::array<std::vector<std::uint8_t>, 2> tCardA_, tCardB_;
    std::array<std::vector<std::int32_t>, 2> tCount_;
    // Boards won less boards lost, rows of allInStride_ entries (IP's hands and zeros).
    std::int64_t allInStride_ = 0;
    std::vector<std::int16_t> allInFlop_;
    std::vector<std::int8_t> allInTurn_;

    std::int64_t slots_ = 0;
    std::int64_t blocks_ = 0;
    bool compressed_ = false;
    ZeroBuffer<float> regrets_, sums_;
    ZeroBuffer<std::int16_t> regrets16_, sums16_;
    ZeroBuffer<float> regretScale_, sumScale_;
    std::vector<std::unique_ptr<float[]>> arenaMemory_;
    std::vector<SolverArena> arenas_;
    // Flop boards: per first card, one slice per second card of the turn fan-out, and
    // the size of the scratch each of its tasks leases.
    std::vector<float> turnSlices_;
    std::int64_t threadScratchSize_ = 0;

    float posDiscount_ = 0, negDiscount_ = 0.5f, sumDiscount_ = 0;
    bool parallel_ = true;
    // Set while a measurement that may be abandoned runs; the walks stop dealing cards
    // once its flag is set (what they return then is discarded).
    const CancelToken* measureCancel_ = nullptr;
    bool abandoned() const { return measureCancel_ != nullptr && measureCancel_->isSet(); }
    struct Pool;  // the worker threads of the fan-outs
    class ScratchLease;  // scratch of one task of a nested fan-out
    std::unique_ptr<Pool> pool_;
};

}  // namespace brindmoor
