# Reference values for the kernel density tests (R 4.2, base only).
# Rscript make_reference.R   (run in this folder)
x <- faithful$eruptions
write.table(data.frame(eruptions = x), "faithful_eruptions.csv", sep = ";",
            row.names = FALSE, quote = FALSE)
n <- length(x)
S <- sqrt(sum((x - mean(x))^2) / n)            # divisor n
q <- quantile(x, c(0.25, 0.75), type = 2)      # type-2 quartiles
h <- c(h1 = S * (24 * sqrt(pi) / n)^(1/3),
       h2 = 1.06 * S * n^(-1/5),
       h3 = 2.7772 * S * n^(-1/5),
       h4 = 0.79 * unname(q[2] - q[1]) * n^(-1/5))
cat(sprintf("S %.17g Q1 %.17g Q3 %.17g\n", S, q[1], q[2]))
print(sprintf("%s %.17g", names(h), h))
# Exact kernel sums at the grid a + i (b - a) / m, a = min - 2h, b = max + 2h.
K <- list(uniform = function(u) 0.5 * (abs(u) <= 1),
          triangular = function(u) (1 - abs(u)) * (abs(u) <= 1),
          epanechnikov = function(u) 0.75 * (1 - u^2) * (abs(u) <= 1),
          quartic = function(u) 15 / 16 * (1 - u^2)^2 * (abs(u) <= 1),
          gaussian = function(u) dnorm(u))
m <- 25
out <- NULL
for (k in names(K)) {
  hh <- h[["h2"]]
  a <- min(x) - 2 * hh; b <- max(x) + 2 * hh
  g <- a + (0:(m - 1)) * (b - a) / m
  f <- sapply(g, function(t) sum(K[[k]]((t - x) / hh)) / (n * hh))
  out <- rbind(out, data.frame(kernel = k, i = 0:(m - 1), x = sprintf("%.17g", g),
                               f = sprintf("%.17g", f)))
}
write.table(out, "faithful_h2_exact.csv", sep = ";", row.names = FALSE, quote = FALSE)
# density() agrees with the exact sums given its bw = h / sqrt(3), / sqrt(6),
# / sqrt(5), / sqrt(7) and h (kernel standard deviations):
bw <- c(uniform = sqrt(3), triangular = sqrt(6), epanechnikov = sqrt(5),
        quartic = sqrt(7), gaussian = 1)
Rk <- c(uniform = "rectangular", triangular = "triangular", epanechnikov = "epanechnikov",
        quartic = "biweight", gaussian = "gaussian")
for (k in names(K)) {
  hh <- h[["h2"]]
  d <- density(x, bw = hh / bw[[k]], kernel = Rk[[k]], n = 4096,
               from = min(x) - 2 * hh, to = max(x) + 2 * hh)
  sub <- out[out$kernel == k, ]
  cat(k, "max |density() - exact| =",
      max(abs(approx(d$x, d$y, as.numeric(sub$x))$y - as.numeric(sub$f))), "\n")
}
# Long walks of the Gaussian sum: m = 5000 points, h = h3, selected points.
hh <- h[["h3"]]; m <- 5000
a <- min(x) - 2 * hh; b <- max(x) + 2 * hh
idx <- c(0, 1, 777, 2500, 3333, 4998, 4999)
g <- a + idx * (b - a) / m
f <- sapply(g, function(t) sum(dnorm((t - x) / hh)) / (n * hh))
print(sprintf("{%d, %.17g},", idx, f))
# Quartiles (type 2) of small samples.
s10 <- c(7.1, 2.4, 9.9, 3.3, 5.0, 1.2, 8.8, 4.6, 6.7, 0.5)
s8 <- c(3.2, 1.1, 7.5, 4.4, 2.9, 6.1, 5.8, 0.7)
print(sprintf("%.17g", quantile(s10, c(.25, .75), type = 2)))
print(sprintf("%.17g", quantile(s8, c(.25, .75), type = 2)))
# The golden report's curve: data 1 2 3 4 6, uniform kernel, h = 1, m = 11.
d <- c(1, 2, 3, 4, 6); a <- min(d) - 2; b <- max(d) + 2; m <- 11
g <- a + (0:(m - 1)) * (b - a) / m
f <- sapply(g, function(t) sum(0.5 * (abs((t - d) / 1) <= 1)) / (5 * 1))
cat(sprintf("%15.12f %15.12f \n", g, f), sep = "")
# A large sample (blocks of the Gaussian sum) and a coarse grid (h far below
# the step): x_i = ((i * 7919) mod 100003) / 1000, i = 1 .. 120000.
big <- ((1:120000 * 7919) %% 100003) / 1000
for (hh in c(0.5, 0.01)) {
  m <- if (hh == 0.5) 300 else 50
  a <- min(big) - 2 * hh; b <- max(big) + 2 * hh
  idx <- c(0, 7, 150, 299, 49)
  idx <- idx[idx < m]
  g <- a + idx * (b - a) / m
  f <- sapply(g, function(t) sum(dnorm((t - big) / hh)) / (length(big) * hh))
  print(sprintf("h %g: {%d, %.17g},", hh, idx, f))
}
