// Screenshots compared with a golden picture within a tolerance: fonts and
// anti-aliasing may differ a little between machines. Run with
// UPDATE_GOLDEN=1 to write the current picture as the golden one.
#pragma once

#include <QImage>
#include <string>

namespace testing_support {

// Fails the test when `actual` differs from tests/fixtures/golden/NAME in
// size, or in more than 1% of its pixels by more than 32 in a component.
void ExpectLooksLike(const QImage& actual, const std::string& name);

}  // namespace testing_support
