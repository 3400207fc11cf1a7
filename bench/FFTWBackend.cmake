# The FFTW transform that the benchmarks compare ours with: a library of its
# own, which the benchmarks and its tests link and no product or product test
# does (the link-layer check holds them to that).
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
add_library(olv_fftw_backend STATIC "${CMAKE_CURRENT_LIST_DIR}/FFTWBackend.cpp")
target_link_libraries(olv_fftw_backend PUBLIC quillane_core PkgConfig::FFTW3F)
olv_warnings(olv_fftw_backend)
