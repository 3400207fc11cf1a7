# A shipped plug-in module exports its entry points and nothing else. A host's own
# libraries are loaded first, and a name they share with ours (Ardour's libpbd has
# an UndoHistory::clear(), as the framework has) would otherwise run the host's
# code on our objects. Our code and JUCE's reach the module as static libraries,
# whose symbols this keeps out of its dynamic table; JUCE's wrapper marks the
# entry points themselves visible.
function(olv_export_entry_points_only module)
    target_link_options(${module} PRIVATE "LINKER:--exclude-libs,ALL")
endfunction()
