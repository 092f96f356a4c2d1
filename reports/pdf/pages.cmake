# PDF canvas, ranking report and card pages (sources and tests).
