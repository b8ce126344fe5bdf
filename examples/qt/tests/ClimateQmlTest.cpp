// The Quick Test runner of tests/tst_*.qml. Nothing is registered here: the
// modules Climate and Ravelin come with the libraries it links.
#include <QtQuickTest>

QUICK_TEST_MAIN(climate_qml)
