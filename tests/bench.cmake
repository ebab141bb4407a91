# The engine's behaviour signature: the node total of vordane-bench at its
# default depth. A change that alters it changed what the engine does and must
# say why in its commit message, together with the new value recorded here.
set(VORDANE_BENCH_SIGNATURE 3350576)
add_test(NAME bench.signature
  COMMAND bash -c "out=$($<TARGET_FILE:vordane-bench> | tail -n 1); echo \"$out\"; case \"$out\" in \"bench ${VORDANE_BENCH_SIGNATURE} \"*) exit 0 ;; esac; echo \"expected bench ${VORDANE_BENCH_SIGNATURE}\"; exit 1")
set_tests_properties(bench.signature PROPERTIES TIMEOUT 600)

# `vordane bench`, as OpenBench runs it: the same bench, its last line
# "NODES nodes NPS nps" with the signature's node count, in every run.
add_test(NAME bench.command_line
  COMMAND bash -c "for run in 1 2; do out=$($<TARGET_FILE:vordane> bench | tail -n 1); echo \"$out\"; case \"$out\" in \"${VORDANE_BENCH_SIGNATURE} nodes \"*\" nps\") ;; *) echo \"expected ${VORDANE_BENCH_SIGNATURE} nodes N nps\"; exit 1 ;; esac; done")
set_tests_properties(bench.command_line PROPERTIES TIMEOUT 600)
