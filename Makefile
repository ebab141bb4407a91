# The build OpenBench's workers (and other testers) call: `make EXE=path`,
# optionally with CXX=compiler. It configures the release build with CMake,
# which stays the build, in a directory of its own (one per compiler, so
# that a change of CXX does not meet another compiler's cache), builds the
# engine alone and copies it to EXE.
EXE ?= vordane
CMAKE ?= cmake

# A compiler named on the command line or in the environment is passed on;
# otherwise CMake chooses as it always does.
ifneq ($(filter command line environment,$(origin CXX)),)
  COMPILER_FLAG := -DCMAKE_CXX_COMPILER=$(CXX)
  BUILD_DIR ?= build/make-$(notdir $(firstword $(CXX)))
else
  COMPILER_FLAG :=
  BUILD_DIR ?= build/make
endif

.PHONY: all clean

all:
	$(CMAKE) -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVORDANE_TESTS=OFF $(COMPILER_FLAG)
	$(CMAKE) --build $(BUILD_DIR) --target vordane
	cp $(BUILD_DIR)/vordane $(EXE)

clean:
	rm -rf build/make build/make-*
