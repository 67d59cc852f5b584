# The program's libraries, lowest first, and for each the libraries it uses
# directly.  This list is the one place the layering is written down:
#  - kvt_library() links each library to exactly the ones named here, and
#    gives it as include paths only its own folder and the folders of the
#    libraries it reaches through them;
#  - the layering test (cmake/CheckLayering.cmake) fails when a library's
#    source includes a header of a library it cannot reach through them.
# A library never reaches one above it: a need that points upwards is met by
# moving the code up (or the shared type down into common), not by a link.
set(KVT_LIBRARIES platform resources common document text store headers app workspace)

set(KVT_DEPS_platform)                              # system wrappers, result codes, byte order
set(KVT_DEPS_resources platform)                    # string tables, icons, reference databases
set(KVT_DEPS_common platform)                       # types and helpers every subsystem shares
set(KVT_DEPS_document common platform)              # structured text: lexer to formatter
set(KVT_DEPS_text document common platform)         # legacy line form, imports, exports, references
set(KVT_DEPS_store text document common platform)   # project files and their sections
set(KVT_DEPS_headers store text common platform)    # page headers, renumbering, lists
set(KVT_DEPS_app headers store text document common resources platform)  # the shell and its sessions
set(KVT_DEPS_workspace app headers store text document common resources platform)  # project window
