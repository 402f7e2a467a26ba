# What makes the builds cheaper without changing what they compile or check.

# lld links the large test programs in a fraction of the default linker's time.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TW_HAVE_LLD)
if(TW_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# A sanitizer's report names the file and line of every frame, and that is all the debug
# information its build needs: full information costs a third of the compile time and most
# of the link time.
if(TW_SANITIZE OR TW_TSAN)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -gline-tables-only -DNDEBUG")
  else()
    set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  endif()
endif()
