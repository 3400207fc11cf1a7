// Planted: suites that the check must report, beside suites it must leave alone.
TEST (Spread, InThisFile) {}
TEST_F (SpreadFixture, InThisFile) {}
TYPED_TEST_P (SpreadTyped, InThisFile) {}
TEST (OneFileOnly, First) {}
TEST (OneFileOnly, Second) {}
// TEST (Commented, OutHere) {}
