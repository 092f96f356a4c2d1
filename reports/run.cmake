# Card figures, totals sheet and analysis run (sources and tests).
