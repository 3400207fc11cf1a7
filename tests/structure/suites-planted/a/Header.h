// Planted: a header's cases count as the header's.
TEST_P (SpreadParameterised, InTheHeader) {}
