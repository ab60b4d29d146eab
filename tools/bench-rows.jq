# tools/bench: one row (area, case, figures) per google-benchmark case of a --benchmark_out JSON file.
def r: . * 1000 | round / 1000;
.benchmarks[]
| select(.run_type != "aggregate")
| (del(.name, .family_index, .per_family_instance_index, .run_name, .run_type, .repetitions,
       .repetition_index, .threads, .iterations, .real_time, .cpu_time, .time_unit, .error_occurred,
       .error_message, .label)
   | to_entries | map(select(.value | type == "number") | "; \(.key) \(.value | r)") | join("")) as $counters
| (if .error_occurred then "error: \(.error_message)"
   else "\(.real_time | r) \(.time_unit) wall, \(.cpu_time | r) \(.time_unit) CPU (\(.iterations) iterations)"
   end) as $time
| [$area, .name, $time + $counters]
| @tsv
