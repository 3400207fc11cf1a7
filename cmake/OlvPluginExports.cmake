# A shipped plug-in module exports its entry points and nothing else. A host's own
# libraries are loaded first, and a name they share with ours (Ardour's libpbd has
# an UndoHistory::clear(), as the framework has) would otherwise run the host's
# code on our objects. A version script names the entry points and makes every
# other symbol local: our code, JUCE's, and the standard library's template
# instances, which an unoptimised or sanitizer build leaves out of line.
# Usage: olv_export_entry_points_only(<module target> <entry point>...)
function(olv_export_entry_points_only module)
    list(JOIN ARGN "; " entries)
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${module}.exports")
    file(WRITE "${script}" "{\n  global: ${entries};\n  local: *;\n};\n")
    target_link_options(${module} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--version-script=${script}")
    set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS "${script}")
endfunction()
