/* Defines one zero-initialised global with external linkage, visible to the linker. */
int olv_planted_unit;
