// Planted: the second half of each spread suite.
TEST (Spread, InTheOtherFile) {}
TEST_F (SpreadFixture, InTheOtherFile) {}
TYPED_TEST_P (SpreadTyped, InTheOtherFile) {}
TEST_P (SpreadParameterised, InTheOtherFile) {}
TEST (Commented, Here) {}
TEST (OneFileOnlyToo, Here) {}
