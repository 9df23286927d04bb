// motion.cpp - the six motions of the falling piece: spawning at the top,
// gravity, the hard drop, the two sideways shifts and the turn. Each motion
// is a collision test of collision.cpp followed by the write operation of
// the piece's kind (shapes.cpp).
//
// Depends on: rules.h (tests, write operations, the counters, cues, the
// gravity wait of loop.cpp), the package's random generator.
// Does not: read keys (commands.cpp calls these) or clear rows (the game
// loop does that before every spawn).
#include "rules.h"

std::int32_t PieceStandingRow = 0;

namespace {

// The kinds that the remainders 0..6 of a random number give.
constexpr int SpawnKinds[KindCount] = {0, 6, 1, 2, 3, 4, 5};

void PlaceCurrent(int column, int row, int orientation) {
    if (const PieceWriter* writer = WriterOf(CurrentKind)) writer->PlacePiece(column, row, orientation);
    PieceStandingRow = row;
}

// Gravity goes on while PieceRow is above this floor bound: the rows the
// piece covers below its reference cell. For the T in orientations 1 to 3
// that is one less than its bottom reach of 2, so that under gravity the T,
// too, comes to rest with its lowest cell in row 1, as a drop leaves it.
int GravityFloor() {
    if (CurrentKind == 0 && CurrentOrientation != 0 && BottomReach > 0) return BottomReach - 1;
    return BottomReach;
}

}  // namespace

void SpawnPiece() {
    CurrentOrientation = 0;
    PieceRow = WellHeight;
    CurrentKind = NextKind;
    PieceStandingRow = 0;  // not in the well until the first gravity step
    NextKind = SpawnKinds[QrvRandom() % KindCount];
    PieceColumn = QrvRandom() % WellWidth + 1;
    FitSpawnColumn();
}

void FallPiece() {
    for (;;) {
        // Once the piece is in the well, PieceRow is one below its reference
        // cell here. After a hard drop it lags a row further, which matters
        // when a turn has since changed the piece's bottom reach: the test
        // and the step then start from where the piece really stands.
        if (PieceStandingRow > 0) PieceRow = PieceStandingRow - 1;
        if (PieceRow <= GravityFloor() || Paused || QuitRequested) return;
        const bool ok = CanFall(PieceColumn, PieceRow, false);
        if (ok) PlaceCurrent(PieceColumn, PieceRow, CurrentOrientation);
        UpdateReach();
        WaitWithInput(std::uint32_t(FallDelay));
        --PieceRow;
    }
}

void DropPiece() {
    bool ok = true;
    std::int64_t passes = 0;
    while (PieceRow > BottomReach) {
        if (CurrentKind == 0 && passes == 0 && PieceRow > 1) {
            // The T's first pass moves it one row down at once: test that
            // step like every later one, so that it never enters blocks.
            if (!CanFall(PieceColumn, PieceRow - 1, false)) {
                passes = 1;
                break;
            }
        }
        if (ok) {
            int target = PieceRow;
            if (CurrentKind == 0 && PieceRow > 1) target = PieceRow - 1;
            PlaceCurrent(PieceColumn, target, CurrentOrientation);
        }
        --PieceRow;
        ok = CanFall(PieceColumn, PieceRow, true);
        ++passes;
    }
    AddToScore(passes * Level + 20);
    PlayCue(CueLanding);
}

void MoveLeft(int columns) {
    if (!CanShiftLeft(PieceColumn, PieceRow)) return;
    if (PieceColumn <= LeftReach + 1) return;  // the leftmost cell is in column 1
    PieceColumn -= columns;
    if (const PieceWriter* writer = WriterOf(CurrentKind))
        writer->ShiftPiece(PieceColumn, PieceRow, CurrentOrientation, 'l');
}

void MoveRight(int columns) {
    if (!CanShiftRight(PieceColumn, PieceRow)) return;
    if (PieceColumn >= WellWidth - RightReach) return;  // the rightmost cell is in column 10
    PieceColumn += columns;
    if (const PieceWriter* writer = WriterOf(CurrentKind))
        writer->ShiftPiece(PieceColumn, PieceRow, CurrentOrientation, 'r');
}

void RotatePiece() {
    if (!CanRotate(PieceColumn, PieceRow)) return;
    CurrentOrientation = (CurrentOrientation + 1) % OrientationCount;
    if (const PieceWriter* writer = WriterOf(CurrentKind))
        writer->TurnPiece(PieceColumn, PieceRow, CurrentOrientation);
    UpdateReach();
}
